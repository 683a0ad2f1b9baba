#pragma once

class CPEInfoDialogLogic;
class CPEPrimitive;

// The texts the PE information dialog shows for a PE of the map: its identity, type, status, names, and
// its destination IDs and secondary IDs of the current size.
class CPEInfoTexts
{
public:
    static void Fill(const CPEPrimitive& pe, bool largeIds, CPEInfoDialogLogic& texts);
    // The names the user edited in the dialog go back into the PE.
    static void Apply(const CPEInfoDialogLogic& texts, CPEPrimitive& pe);
};
