/*
 * Turns a validation status into display text; for an identity mismatch, the ID fields that differ
 * from FFFFh decide which wording is used.
 */
#include "ValidationRecord.h"

#include <cstdio>

std::string ValidationRecord::GetStatusText() const
{
    // The longest formatted text, the one with both IDs, has 49 characters, so it fits with its
    // terminator.
    char text[80];
    switch (Status)
    {
    case kOK:
        return "OK";
    case kNotResponding:
        return "Not Responding";
    case kIdentityMismatch:
        if (MismatchDeviceID != 0xFFFF && MismatchVendorID != 0xFFFF)
        {
            std::snprintf(text, sizeof text, "IDs Not Matching : DeviceID:%04Xh, VendorID:%04Xh",
                          unsigned(MismatchDeviceID), unsigned(MismatchVendorID));
        }
        else if (MismatchDeviceID != 0xFFFF)
        {
            std::snprintf(text, sizeof text, "Device ID Not Matching:%04Xh", unsigned(MismatchDeviceID));
        }
        else
        {
            std::snprintf(text, sizeof text, "Vendor ID Not Matching:%04Xh", unsigned(MismatchVendorID));
        }
        return text;
    default:
        return "Unknown: Enable System Health Monitoring or Validate Network to determine status.";
    }
}
