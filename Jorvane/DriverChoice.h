#pragma once

class CDiagnostics;
class IFtdiDriver;

// The adapter driver for the next enumeration: libftdi1, or the simulated adapter when the
// environment holds JORVANE_ADAPTER=sim. None when the simulated adapter cannot be loaded.
IFtdiDriver* ChooseFtdiDriver(const CDiagnostics& diagnostics);

// Whether the user's settings ask for the 60 MHz TCK base instead of the slow 12 MHz one.
bool FastTckBaseWanted();
