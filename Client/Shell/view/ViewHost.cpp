#include "ViewHost.h"

#include "Preferences.h"

bool CViewHost::DrawWaterMark()
{
    return Preferences().WaterMark();
}

bool CViewHost::DrawWordMark()
{
    return Preferences().WordMark();
}

LabelOptions CViewHost::GetPrintLabels()
{
    CPreferences& p = Preferences();
    LabelOptions labels;
    labels.CommonNames = p.PrintCommonNames();
    labels.DeviceIDs = p.PrintDeviceIDs();
    labels.VDIDs = p.PrintVDIDs();
    labels.VendorIDs = p.PrintVendorIDs();
    labels.NodeIDs = p.PrintNodeIDs();
    labels.DestinationIDs = p.PrintDestinationIDs();
    labels.PortNumbers = p.PrintPortNumbers();
    labels.VisualRoutes = p.PrintVisualRoutes();
    labels.FaultIndicators = p.PrintFaultindicators();
    labels.PortWidths = p.PrintPortWidths();
    labels.PortSpeeds = p.PrintPortSpeeds();
    return labels;
}

void CViewHost::SetPrintLabels(const LabelOptions& labels)
{
    CPreferences& p = Preferences();
    p.SetPrintCommonNames(labels.CommonNames);
    p.SetPrintDeviceIDs(labels.DeviceIDs);
    p.SetPrintVDIDs(labels.VDIDs);
    p.SetPrintVendorIDs(labels.VendorIDs);
    p.SetPrintNodeIDs(labels.NodeIDs);
    p.SetPrintDestinationIDs(labels.DestinationIDs);
    p.SetPrintPortNumbers(labels.PortNumbers);
    p.SetPrintVisualRoutes(labels.VisualRoutes);
    p.SetPrintFaultindicators(labels.FaultIndicators);
    p.SetPrintPortWidths(labels.PortWidths);
    p.SetPrintPortSpeeds(labels.PortSpeeds);
}
