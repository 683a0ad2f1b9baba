#pragma once

#include "OpenRegisterEntry.h"
#include "PEAddress.h"
#include "RegisterAccess.h"
#include "RegisterHitInfo.h"
#include "RegisterRecorder.h"
#include "WatchRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBitField;
class CCanvas;
class CRegisterLibrarySource;
class CRioHal;
class CRouteResolver;

// The register editor's state and rules: the open registers, their upload and download, field editing
// by read-modify-write, the number base, the transaction recorder and watch requests. The window is a
// view over it; every access goes through CRioHal and every message through the prompt seam.
class CRegisterEditor
{
public:
    static constexpr int32_t kPaneWidth = 910;

    // The field being edited: its value text in the window's base and its value list.
    struct FieldEdit
    {
        size_t entry = 0;
        int32_t field = -1;
        std::string valueText;
        std::vector<std::string> listEntries;
        int32_t listSelection = -1;
        std::string infoText;
    };

    CRegisterEditor(CRioHal& hal, CRegisterLibrarySource& libraries, CRouteResolver& routes);

    void SetConnectedFlag(const bool* connected) { m_connected = connected; }
    void SetModifiedFlag(bool* modified) { m_modified = modified; }

    bool OpenRegister(const std::string& blockName, int32_t registerIndex, int32_t setIndex, CPEPrimitive& pe,
                      int32_t accessKind);
    void CloseAllRegisters();
    void CloseRegister(size_t index);
    const std::vector<OpenRegisterEntry>& Entries() const { return m_entries; }
    void SetCollapsed(size_t index, bool collapsed);
    void SetAllCollapsed(bool collapsed);

    int32_t GetBase() const { return m_base; }
    void SetBase(int32_t base);
    bool AllowReadOnlyEdits() const { return m_allowReadOnly; }
    void ToggleReadOnlyEdits() { m_allowReadOnly = !m_allowReadOnly; }

    // Reads (writes) one register or all of them; false at the first failure, which was reported.
    bool UploadRegister(size_t index);
    bool DownloadRegister(size_t index);
    bool UploadAll();
    bool DownloadAll();

    // Starts editing field of entry; false when the field may not be edited.
    bool BeginFieldEdit(size_t index, int32_t field);
    const std::optional<FieldEdit>& CurrentEdit() const { return m_edit; }
    // The value part of a list entry in the window's base; empty (after the message) when malformed.
    std::optional<std::string> ChooseListEntry(int32_t listIndex);
    // Commits the entered text when it changed: false keeps editing (bad text), true ends the edit.
    bool CommitEdit(const std::string& text, bool changed = true);
    void CancelEdit() { m_edit.reset(); }

    // "Watch" on an entry: the field clicked, or the whole register when field is -1.
    std::optional<WatchRequest> MakeWatch(size_t index, int32_t field) const;

    CRegisterRecorder& Recorder() { return m_recorder; }
    std::string Title() const { return m_recorder.Title(); }

    // The pane: drawn heights, painting and hit tests in pane coordinates.
    int32_t PaneHeight() const;
    void Draw(CCanvas& canvas, int32_t scrollX, int32_t scrollY) const;
    // The entry under y and where the point lies in it; nullopt below the last register.
    std::optional<size_t> HitTest(int32_t x, int32_t y, RegisterHitInfo& hit) const;

    // Number texts of the value field: binary digits of the width with b, decimal with d, hexadecimal
    // with h; the suffix only from 2 on.
    static std::string FieldValueText(int32_t base, uint32_t value, int32_t width);
    // The entry of a value list whose value part (in the number notation) equals value; -1 when none.
    static int32_t FindListEntry(const std::vector<std::string>& entries, uint32_t value);
    // The register value with field replaced by fieldValue (bits beyond the field dropped).
    static uint32_t ReplaceField(uint32_t registerValue, int32_t width, const CBitField& field,
                                 uint32_t fieldValue);

private:
    bool Connected() const { return m_connected && *m_connected; }
    void MarkModified();
    bool CheckRoute(const CPEPrimitive& pe, PEAddress& address);
    bool ReadAndStore(const OpenRegisterEntry& entry, const PEAddress& address);
    bool WriteAndReadBack(const OpenRegisterEntry& entry, const PEAddress& address, uint32_t value);
    bool BuildEntry(const std::string& blockName, int32_t registerIndex, int32_t setIndex, CPEPrimitive& pe,
                    int32_t accessKind, OpenRegisterEntry& entry);
    bool IsOpen(const OpenRegisterEntry& entry) const;

    CRegisterAccess m_access;
    CRegisterLibrarySource& m_libraries;
    CRouteResolver& m_routes;
    const bool* m_connected = nullptr;
    bool* m_modified = nullptr;
    std::vector<OpenRegisterEntry> m_entries;
    int32_t m_base;
    bool m_allowReadOnly = false;
    std::optional<FieldEdit> m_edit;
    CRegisterRecorder m_recorder;
};
