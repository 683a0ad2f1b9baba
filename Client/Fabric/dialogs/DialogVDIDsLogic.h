#pragma once

#include "PEPrimitive.h"

#include <cstdint>
#include <string>
#include <vector>

class CPEList;

// The "Virtual Destination ID Configuration" dialog's rules for one PE of the map: the implementation
// modes its capabilities allow, the list of VDIDs of the current ID size, the checks of OK and the
// search for unused IDs. Nothing reaches the PE before every check of OK has passed.
class CDialogVDIDsLogic
{
public:
    enum Mode
    {
        kDisabled,
        kSecondaryIDs,
        kAcceptAll
    };

    void SetTarget(CPEPrimitive& pe, const CPEList& pes);
    // Dialog start: the mode from the PE's implementation and the edit's text.
    void Start();
    void OnMode(Mode mode);
    // OK with the edit's text: true when the PE now holds the configuration; false keeps the dialog open
    // (the message was shown).
    bool Ok(const std::string& text);
    // "Choose unique IDs for me": false (edit unchanged) when there are not enough free IDs.
    bool ChooseUniqueIDs();

    bool CanUseSecondaryIDs() const;
    bool CanUseAcceptAll() const;
    Mode CurrentMode() const { return m_mode; }
    uint16_t SupportedVDIDs() const { return m_supported; }
    const std::string& SupportedText() const { return m_supportedText; }
    bool ListEnabled() const { return m_mode != kDisabled; }
    const std::string& EditText() const { return m_editText; }

private:
    bool Large() const;
    uint16_t& Count();
    std::array<uint16_t, CPEPrimitive::kMaxVDIDs>& Slots();
    std::vector<uint16_t> IDsOfOthers() const;
    std::string FormatList();
    bool TakePieces(const std::string& text, std::vector<uint16_t>& ids) const;

    CPEPrimitive* m_target = nullptr;
    const CPEList* m_pes = nullptr;
    CPEPrimitive m_scratch;
    Mode m_mode = kDisabled;
    uint16_t m_supported = 0;
    std::string m_supportedText;
    std::string m_editText;
};
