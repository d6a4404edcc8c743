#pragma once

// Every record of the ngc_1 message module.
#include "ngc1/Addresses.h"
#include "ngc1/Compare.h"
#include "ngc1/Events.h"
#include "ngc1/Interfaces.h"
#include "ngc1/IsisConfig.h"
#include "ngc1/ProtocolResultVecStruct.h"
#include "ngc1/Results.h"
