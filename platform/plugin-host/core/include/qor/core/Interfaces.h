#pragma once
// Everything an engine needs of a router's interfaces and network blocks.
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
