/*
 * Keeps the dialog's texts by control and notes when the user alters the common name or the
 * comment.
 */
#include "PEInfoDialogLogic.h"

const std::array<CPEInfoDialogLogic::Field, 7>& CPEInfoDialogLogic::ShownFields()
{
    static const std::array<Field, 7> fields = {{
        {STATUS, "Status:", false},
        {TYPE, "Type:", false},
        {COMMON_NAME, "Common Name:", true},
        {DEVICE_ID, "Device ID:", false},
        {VENDOR_ID, "Vendor ID:", false},
        {NUMBER_OF_PORTS, "Number of Ports:", false},
        {COMMENT, "Comment:", true},
    }};
    return fields;
}

std::string CPEInfoDialogLogic::Text(Control control) const
{
    // A control without a text reads as empty, and the lookup adds no entry to the map.
    const auto found = m_texts.find(control);
    return found == m_texts.end() ? std::string() : found->second;
}

void CPEInfoDialogLogic::Edit(Control control, std::string text)
{
    // Identical text is no edit, but typing something new and then restoring the old text still
    // counts as a change.
    if (Text(control) == text)
        return;
    if (control == COMMON_NAME || control == COMMENT)
        m_changed = true;
    m_texts[control] = std::move(text);
}
