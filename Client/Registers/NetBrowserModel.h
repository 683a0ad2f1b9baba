#pragma once

#include "BrowserNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPEList;
class CPEPrimitive;
class CRegister;
class CRegisterLibrarySource;

// The network browser's tree over the active map: every identified PE with its register library and its
// routing tables, filled lazily, and the register search over it.
class CNetBrowserModel
{
public:
    struct SearchOptions
    {
        std::string text;
        bool registerNames = true;
        bool groupTitles = false;
        bool offsets = false;
        bool bitfields = false;
        bool matchCase = false;
        bool regex = false;
    };

    explicit CNetBrowserModel(CRegisterLibrarySource& libraries) : m_libraries(libraries) {}

    // Rebuilds the PE items; their children are made again when next needed.
    void Refresh(const CPEList* pes);
    BrowserNode& Root() { return m_root; }
    // Makes the children of node when not yet made.
    void Fill(BrowserNode& node);
    bool MayHaveChildren(const BrowserNode& node) const;
    const CPEPrimitive* FindPE(int32_t peId) const;
    const CPEList* PEs() const { return m_pes; }
    BrowserNode* FindPENode(int32_t peId);
    // The register an item stands for; nullptr for other items.
    const CRegister* RegisterOf(const BrowserNode& node) const;
    // The register items under node (node itself when it is one), filling as needed.
    std::vector<BrowserNode*> RegistersUnder(BrowserNode& node);

    // Why the multicast configuration cannot open for pe; empty when it can.
    static std::string MulticastRefusal(const CPEPrimitive& pe);
    // The image index of a PE's symbol name.
    static int32_t ImageForSymbol(const std::string& symbol);
    // The text of a destination ID in the default base: binary digits of the ID size with b, %Xh or %d.
    static std::string DestIDText(uint16_t destId, bool largeIds, int32_t base);

    // Searches from the item after from (the top when nullptr) through the tree in order, wrapping once
    // to the top; the found item, nullptr when none. status gets "Found.", "Not found." or the reason.
    BrowserNode* Search(const SearchOptions& options, BrowserNode* from, std::string& status);
    // true when the options match node; error gets the regular-expression error text.
    bool Matches(const SearchOptions& options, const BrowserNode& node, std::string& error) const;
    static std::string RegexErrorText(int code);

private:
    void FillPE(BrowserNode& node);
    void FillRegisters(BrowserNode& node);
    void FillBlock(BrowserNode& node);
    void FillSet(BrowserNode& node);
    void FillRouting(BrowserNode& node);
    void FillTable(BrowserNode& node);
    void FillMulticast(BrowserNode& node);
    void AddRegisters(BrowserNode& parent, int32_t blockIndex, int32_t setIndex);
    BrowserNode* Next(BrowserNode* node);
    const class CRegisterInfo* LibraryOf(int32_t peId) const;

    CRegisterLibrarySource& m_libraries;
    const CPEList* m_pes = nullptr;
    BrowserNode m_root;
};
