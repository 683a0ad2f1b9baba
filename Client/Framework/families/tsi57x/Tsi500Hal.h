#pragma once

#include "HalInterface.h"

// The record of the parallel Tsi500 switch, registered with the Tsi57x family.
const HalInterface* Tsi500HalInterface();
