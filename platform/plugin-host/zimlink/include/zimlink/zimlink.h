#pragma once

// The whole message library.
#include "zimlink/Message.h"
#include "zimlink/Tm_exception.h"
#include "zimlink/Tm_value.h"
#include "zimlink/tm_enum.h"
