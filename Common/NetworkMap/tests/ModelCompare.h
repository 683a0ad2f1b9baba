#pragma once

#include "NetworkModel.h"

// Expects two documents to hold the same maps, views, watch items and scripts: everything the map file
// stores (run-time state such as selection and connection to a host is not compared).
void ExpectSameModel(const CNetworkModel& a, const CNetworkModel& b);
