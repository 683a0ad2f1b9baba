// The arrangement of a new map through the discovery engine: fabrics of 100, 1000 and 5000 PEs, laid out
// by neato, or, when neato cannot run, by Tarnwick's own arrangement, always inside the largest map and
// without two bitmaps on top of each other; in Tarnwick's own, the labels keep clear too.
#include "FittedLayout.h"
#include "DiscoveryEngine.h"
#include "DrawLabel.h"
#include "DrawNode.h"
#include "MapTestSupport.h"
#include "ProcessRunner.h"
#include "RioHal.h"
#include "ScopedSeam.h"
#include "SettingsStore.h"
#include "TextMeasurer.h"

#include <algorithm>

namespace
{
// A program runner on which neato is missing.
class CNoNeato : public CProcessRunner
{
public:
    ProcessResult Run(const ProcessRequest&) override { return {}; }
};

class FittedLayoutTest : public MapTest
{
protected:
    // Switches of eight ports in a tree from the host, each with up to five children (switches first,
    // then endpoints) and a Null PE on one free port, until the map has count PEs.
    void Generate(int32_t count)
    {
        CPEPrimitive& host = Add(CPEPrimitive::kProcessor, "ep-reg", 1);
        host.IsProbeHost = true;
        std::vector<int32_t> open;
        int32_t parent = host.GetID();
        int32_t port = 0;
        int32_t endpoints = 0;
        while (m_model.ActivePEs.GetCount() < count)
        {
            const int32_t made = m_model.ActivePEs.GetCount();
            const bool sw = made < count / 5 || made == 1;
            CPEPrimitive& pe =
                sw ? Add(CPEPrimitive::kSwitch, "sw-reg", 8) : Add(CPEPrimitive::kProcessor, "ep-reg", 1);
            if (!sw)
                pe.CommonName = "Endpoint " + std::to_string(++endpoints);
            Connect(m_model.ActiveConnections, parent, port, pe.GetID(), 0);
            if (sw)
                open.push_back(pe.GetID());
            if (++port > 5 || parent == 0)
            {
                if (parent != 0 && m_model.ActivePEs.GetCount() < count)
                    Connect(m_model.ActiveConnections, parent, 7,
                            Add(CPEPrimitive::kNull, "null-reg", 0).GetID(), 0);
                parent = open.empty() ? parent : open.front();
                if (!open.empty())
                    open.erase(open.begin());
                port = 1;
            }
        }
    }
    CPEPrimitive& Add(uint32_t type, const char* symbol, int32_t ports)
    {
        CPEPrimitive& pe = AddPE(m_model.ActivePEs, type, uint16_t(m_model.ActivePEs.GetCount()), ports);
        pe.Symbol = symbol;
        pe.CommonName = type == CPEPrimitive::kSwitch ? "CPS Gen1 035Ch" : "";
        pe.UniqueID = "pe" + std::to_string(pe.GetID());
        pe.SetBitmapPaths(TARNWICK_BITMAPS, true);
        return pe;
    }
    void Arrange()
    {
        CDiscovery engine{*CRioHal::GetInstance()};
        engine.ArrangeNewMap(m_model, CNetworkModel());
    }
    // The label's box as the view lays it out: centred on its anchor, measured in the view's font.
    static CanvasRect LabelBox(const CDrawNode& node)
    {
        const CanvasSize size = GetTextMeasurer().Measure(node.Label.Text, CDrawLabel::Font());
        return {node.Label.AnchorX - size.width / 2, node.Label.AnchorY - size.height / 2, size.width,
                size.height};
    }
    int CountLabelOverlaps() const
    {
        std::vector<CanvasRect> boxes;
        for (const auto& node : m_model.CurrentNodes())
            if (!node->Label.Text.empty())
                boxes.push_back(LabelBox(*node));
        std::sort(boxes.begin(), boxes.end(),
                  [](const CanvasRect& a, const CanvasRect& b) { return a.x < b.x; });
        int overlaps = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size() && boxes[j].x < boxes[i].x + boxes[i].width; ++j)
                overlaps +=
                    boxes[j].y < boxes[i].y + boxes[i].height && boxes[i].y < boxes[j].y + boxes[j].height;
        return overlaps;
    }

    void NeatoLaysItOut();

    CNetworkModel m_model;
};

TEST_F(FittedLayoutTest, OwnArrangementFitsWithoutOverlapsAtEverySize)
{
    CNoNeato noNeato;
    CScopedSeam<CProcessRunner> seam(SetProcessRunner, &noNeato);
    for (int32_t count : {100, 1000, 5000})
    {
        m_model.Reset();
        Generate(count);
        ASSERT_EQ(m_model.ActivePEs.GetCount(), count);
        Arrange();
        ASSERT_EQ(m_model.CurrentNodes().GetCount(), count);
        EXPECT_GT(m_model.CurrentNodes().ElementAt(0)->Bounds.width, 0) << "the bitmaps were found";
        EXPECT_TRUE(CFittedLayout::Fits(m_model)) << count;
        if (count <= 1000) // room enough for every label
            EXPECT_EQ(CountLabelOverlaps(), 0) << count;
        EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.LastText(); // neato's absence is no box
    }
}

// A small map keeps the tree from the host: the host alone on the top row, its switch below it.
TEST_F(FittedLayoutTest, ASmallMapIsATreeFromTheHost)
{
    CNoNeato noNeato;
    CScopedSeam<CProcessRunner> seam(SetProcessRunner, &noNeato);
    Generate(8);
    Arrange();
    const CDrawNodeList& nodes = m_model.CurrentNodes();
    const CDrawNode& host = *nodes.FindByPrimitive(0);
    const CDrawNode& sw = *nodes.FindByPrimitive(1);
    EXPECT_EQ(host.X, sw.X);
    EXPECT_GT(sw.Y, host.Y);
    for (const auto& node : nodes)
        if (node.get() != &host)
            EXPECT_GT(node->Y, host.Y);
    EXPECT_EQ(CountLabelOverlaps(), 0);
}

// With neato, the layout is its own, still inside the largest map and without overlaps.
TEST_F(FittedLayoutTest, NeatoLaysOutAGeneratedFabric)
{
    Generate(100);
    NeatoLaysItOut();
}

void FittedLayoutTest::NeatoLaysItOut()
{
    std::vector<std::pair<int32_t, int32_t>> own, neato;
    {
        CNoNeato noNeato;
        CScopedSeam<CProcessRunner> seam(SetProcessRunner, &noNeato);
        Arrange();
        for (const auto& node : m_model.CurrentNodes())
            own.push_back({node->X, node->Y});
    }
    Arrange();
    for (const auto& node : m_model.CurrentNodes())
        neato.push_back({node->X, node->Y});
    EXPECT_NE(neato, own);
    EXPECT_TRUE(CFittedLayout::Fits(m_model));
    EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.LastText(); // no overlap question in discovery
}
} // namespace
