#pragma once

#include "ElementReader.h"
#include "IntPoint.h"
#include "MapView.h"
#include "NodeBitmap.h"
#include "XMLHelper.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CNetworkModel;
class CPEList;
class CConnectionList;
class CConnectionPrimitive;
class CPEPrimitive;
class CMulticastInfo;
class CPERegisterValueList;
class CRoutingTable;
class CMapView;
class CXmlLineWriter;
class CDrawNode;
class CDrawEdge;
class CWatchItem;
class CPartedDocument;

// Where an older file placed a PE on its single view.
struct LegacyPlace
{
    int32_t pe = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The map file (.twm): writes version 1.7 and reads versions 1.0 to 1.7. One object serves one save or
// one open. Every failure of reading is shown to the user with its text and leaves the model empty.
class CNetworkMap
{
public:
    static constexpr int kWrittenMinor = 7;

    // Writes the model to path; the old file survives a failed write, which is reported.
    bool Write(const CNetworkModel& model, const std::string& path);
    // The text Write stores.
    static std::string Format(const CNetworkModel& model);
    // Resets the model and reads path into it; on failure the model is reset again.
    bool Read(CNetworkModel& model, const std::string& path);
    // The same from text already in memory.
    bool ReadText(CNetworkModel& model, std::string text);
    // Reads the lists of a map on this many threads (1: on the calling thread alone) instead of as many
    // as pay off for their length.
    void LimitReadThreads(int threads) { m_readThreads = threads; }

private:
    // Writing.
    static void WriteDocument(CXmlLineWriter& w, const CNetworkModel& model);
    static void WriteContent(CXmlLineWriter& w, const CNetworkModel& model, bool templateMap);
    static void WritePE(CXmlLineWriter& w, const CPEPrimitive& pe);
    static void WritePEIdentity(CXmlLineWriter& w, const CPEPrimitive& pe);
    static void WriteMulticast(CXmlLineWriter& w, const CMulticastInfo& multicast);
    static void WritePEPorts(CXmlLineWriter& w, const CPEPrimitive& pe);
    static void WriteRegisters(CXmlLineWriter& w, const CPERegisterValueList& values);
    static void WriteRoutingTable(CXmlLineWriter& w, int slot, const CRoutingTable& table);
    static void WritePETables(CXmlLineWriter& w, const CPEPrimitive& pe);
    static void WriteConnections(CXmlLineWriter& w, const CConnectionList& conns, int peCount);
    static void WriteView(CXmlLineWriter& w, const CMapView& view, bool templateMap, int peCount);
    static void WriteNode(CXmlLineWriter& w, const CDrawNode& node);
    static void WriteEdge(CXmlLineWriter& w, const CDrawEdge& edge);
    static void WriteWatchItem(CXmlLineWriter& w, const CWatchItem& item);
    static void WriteScripts(CXmlLineWriter& w, const CNetworkModel& model);

    // Reading. The buffer is parsed in place.
    bool ReadBuffer(CNetworkModel& model, char* data, size_t size);
    bool ReadDocument(CNetworkModel& model, pugi::xml_node root);
    bool Fail(const std::string& message);
    // Shows each message in turn; true when there is none.
    bool Fail(const std::vector<std::string>& messages);
    bool ReadContent17(CNetworkModel& model, pugi::xml_node content, bool templateMap);
    bool ReadLegacyContent(CNetworkModel& model, pugi::xml_node content, bool templateMap, CMapView& view);
    bool ReadPEs(pugi::xml_node content, CPEList& pes, std::vector<LegacyPlace>* places);
    struct PEChunk;
    void ReadPEChunk(const std::vector<pugi::xml_node>& elements, PEChunk& chunk, bool legacy) const;
    int ReadThreadCount(size_t elements) const;
    void Describe(CPEPrimitive& pe) const;
    bool ReadPE(const CElementReader& node, CPEPrimitive& pe);
    bool ReadPEIdentity(const CElementReader& node, CPEPrimitive& pe);
    bool ReadPEDestIDs(const CElementReader& node, CPEPrimitive& pe);
    bool ReadVDIDs(const CElementReader& node, CElementReader::Name countName, const char* prefix,
                   std::array<uint16_t, 2>& ids, uint16_t& read);
    // Optional numbers of one width; one present but beyond its field fails with "Bad <name>".
    template <typename T>
    bool ReadFields(const CElementReader& node, std::initializer_list<CElementReader::Field<T>> fields);
    bool ReadPEType(const CElementReader& node, CPEPrimitive& pe);
    bool ReadPEHost(const CElementReader& node, CPEPrimitive& pe);
    bool ReadPEPorts(const CElementReader& node, CPEPrimitive& pe);
    bool ReadPEMulticast(const CElementReader& node, CPEPrimitive& pe);
    void ReadPERegisters(const CElementReader& node, CPEPrimitive& pe);
    bool ReadPETables(const CElementReader& node, CPEPrimitive& pe);
    bool ReadConnections(pugi::xml_node content, const CPEList& pes, CConnectionList& conns,
                         std::vector<pugi::xml_node>* paths);
    struct ConnectionChunk;
    void ReadConnectionChunk(const std::vector<pugi::xml_node>& elements, const CPEList& pes,
                             ConnectionChunk& chunk) const;
    bool ReadConnection(const CElementReader& node, const CPEList& pes, CConnectionPrimitive& c);
    bool ReadConnectionEnd(const CElementReader& node, CElementReader::Name name, const CPEList& pes,
                           int32_t& pe, int32_t& port, uint32_t& type);
    bool ReadViews(CNetworkModel& model, pugi::xml_node content, bool templateMap);
    bool ReadView(CNetworkModel& model, const CElementReader& node, bool templateMap);
    // Nodes and edges are read into records on any thread, then made into objects in order.
    struct NodeRecord;
    struct EdgeRecord;
    static void ReadNode(const CElementReader& node, const CPEList& pes, NodeRecord& out);
    bool AddNode(const NodeRecord& record, CMapView::MapSide& side);
    static void ReadEdge(const CElementReader& node, EdgeRecord& out);
    bool AddEdge(const EdgeRecord& record, CMapView::MapSide& side);
    // The points and style of a path, or what is wrong with it.
    static const char* ReadPathPoints(pugi::xml_node path, bool legacy, std::vector<IntPoint>& points,
                                      int32_t& style);
    bool ReadPath(pugi::xml_node path, CDrawEdge& out, bool legacy);
    bool ReadWatchList(CNetworkModel& model, pugi::xml_node root);
    bool ReadWatchItem(const CElementReader& node, CWatchItem& item);
    void ReadScripts(CNetworkModel& model, pugi::xml_node root);
    void NoteUniqueID(int32_t id);
    // A map's many nodes share few bitmap files: each is read once per open.
    const CNodeBitmap& Bitmap(const std::string& path);
    std::unique_ptr<CDrawNode> MakePENode(const CPEPrimitive& pe);

    int m_readThreads = 0; // 0: as many as pay off
    const CPartedDocument* m_document = nullptr; // the document being read
    // Set while PEs are read on another thread: failures are kept here to be shown in document order.
    std::vector<std::string>* m_failures = nullptr;
    int m_minor = kWrittenMinor;
    bool m_longIDs = false;
    std::string m_bitmapFolder;
    int32_t m_highestUniqueID = 0;
    std::unordered_map<std::string, CNodeBitmap> m_bitmaps;
    // The last two bitmaps found; entries of the map keep their place.
    using BitmapEntry = std::pair<const std::string, CNodeBitmap>;
    std::array<const BitmapEntry*, 2> m_recentBitmaps{};
    size_t m_nextRecent = 0;
};
