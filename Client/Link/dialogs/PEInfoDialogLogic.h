#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

// The texts of the processing element information dialog, by the control that shows them. The caller
// fills them before the dialog opens and reads them back after OK; the dialog tracks whether the
// common name or the comment was edited.
class CPEInfoDialogLogic
{
public:
    static constexpr const char* kCaption = "Processing Element Information";

    enum Control : uint32_t
    {
        NUMBER_OF_PORTS = 1005,
        STATUS = 1006, // several lines, read-only
        DEVICE_ID = 1008,
        VENDOR_ID = 1009,
        TYPE = 1010,
        COMMON_NAME = 1011,
        COMMENT = 1012,
        // Further texts the caller exchanges with the dialog; it shows none of them.
        FIELD_1013 = 1013,
        FIELD_1014 = 1014,
        FIELD_1463 = 1463,
        FIELD_2125 = 2125,
    };

    struct Field
    {
        Control control;
        const char* label;
        bool editable;
    };
    // The fields the dialog shows, in order.
    static const std::array<Field, 7>& ShownFields();

    void SetText(Control control, std::string text) { m_texts[control] = std::move(text); }
    std::string Text(Control control) const;

    // An edit by the user: the text changes, and an edit of the common name or comment is a change.
    void Edit(Control control, std::string text);
    bool Changed() const { return m_changed; }

private:
    std::map<Control, std::string> m_texts;
    bool m_changed = false;
};
