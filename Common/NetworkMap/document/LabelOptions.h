#pragma once

// Which texts the map's labels show; one set for the screen and one for printing, filled from the
// preferences.
struct LabelOptions
{
    bool NodeIDs = false;
    bool CommonNames = true;
    bool DeviceIDs = false;
    bool VendorIDs = false;
    bool DestinationIDs = true;
    bool VDIDs = false;
    bool PortNumbers = true;
    bool PortWidths = true;
    bool PortSpeeds = true;
    bool VisualRoutes = true;
    bool FaultIndicators = false;
};
