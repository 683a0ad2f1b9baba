/*
 * Compares two documents member by member, going from the model down to maps, views, sides, nodes
 * and edges. Lists are matched by position, so the same items in another order count as a
 * difference. Counts are asserted before the loops, which keeps a loop from reading past the end
 * of a shorter list. A failed ASSERT leaves just the function it stands in, so the callers carry
 * on and one run can report differences in several parts. The SCOPED_TRACE lines add to each
 * failure the object it belongs to.
 */
#include "ModelCompare.h"

#include <gtest/gtest.h>

namespace
{
void ExpectSamePE(const CPEPrimitive& a, const CPEPrimitive& b)
{
    SCOPED_TRACE("PE " + std::to_string(a.GetID()));
    EXPECT_EQ(a.GetID(), b.GetID());
    EXPECT_EQ(a.IsDeleted(), b.IsDeleted());
    // Two deleted PEs match when their IDs agree; whatever else they still hold is ignored.
    if (a.IsDeleted())
    {
        return;
    }
    EXPECT_EQ(a.UniqueID, b.UniqueID);
    EXPECT_EQ(a.DeviceID, b.DeviceID);
    EXPECT_EQ(a.VendorID, b.VendorID);
    EXPECT_EQ(a.ShortDestID, b.ShortDestID);
    EXPECT_EQ(a.LongDestID, b.LongDestID);
    EXPECT_EQ(a.OrigShortDestID, b.OrigShortDestID);
    EXPECT_EQ(a.OrigLongDestID, b.OrigLongDestID);
    EXPECT_EQ(a.ShortMCastDestID, b.ShortMCastDestID);
    EXPECT_EQ(a.LongMCastDestID, b.LongMCastDestID);
    EXPECT_EQ(a.UseLongIDs, b.UseLongIDs);
    EXPECT_EQ(a.HasLongDestID, b.HasLongDestID);
    EXPECT_EQ(a.Comment, b.Comment);
    EXPECT_EQ(a.CommonName, b.CommonName);
    EXPECT_EQ(a.TypeFlags, b.TypeFlags);
    EXPECT_EQ(a.Symbol, b.Symbol);
    EXPECT_EQ(a.NumLocalPorts, b.NumLocalPorts);
    EXPECT_EQ(a.IsProbeHost, b.IsProbeHost);
    EXPECT_EQ(a.ServerAddress, b.ServerAddress);
    EXPECT_EQ(a.ConnectionType, b.ConnectionType);
    EXPECT_EQ(a.UsesDestID, b.UsesDestID);
    EXPECT_EQ(a.HasPerPortRoutingTables, b.HasPerPortRoutingTables);
    EXPECT_EQ(a.HasDefaultPort(), b.HasDefaultPort());
    EXPECT_EQ(a.GetDefaultPort(), b.GetDefaultPort());
    EXPECT_EQ(a.Multicast, b.Multicast);
    EXPECT_EQ(a.VDID_Caps, b.VDID_Caps);
    EXPECT_EQ(a.VDID_NumSecondaryIDs, b.VDID_NumSecondaryIDs);
    EXPECT_EQ(a.VDID_Impl, b.VDID_Impl);
    EXPECT_EQ(a.VDID_NumShortIDs, b.VDID_NumShortIDs);
    EXPECT_EQ(a.VDID_NumLongIDs, b.VDID_NumLongIDs);
    EXPECT_EQ(a.VDID_ShortIDs, b.VDID_ShortIDs);
    EXPECT_EQ(a.VDID_LongIDs, b.VDID_LongIDs);
    EXPECT_EQ(a.UnselectedBitmapPath, b.UnselectedBitmapPath);
    // Port entries at or past NumLocalPorts are not compared, so leftovers there cannot fail the
    // test.
    for (int p = 0; p < a.NumLocalPorts; ++p)
    {
        EXPECT_EQ(a.Ports[size_t(p)], b.Ports[size_t(p)]) << "port " << p;
    }
    ASSERT_EQ(a.RegisterValues.GetCount(), b.RegisterValues.GetCount());
    for (int i = 0; i < a.RegisterValues.GetCount(); ++i)
    {
        EXPECT_EQ(*a.RegisterValues.ElementAt(i), *b.RegisterValues.ElementAt(i)) << "register " << i;
    }
    // Every slot is visited, not just those below NumLocalPorts, so a table left in a slot beyond
    // the PE's own ports is compared too.
    for (int slot = 0; slot < CPEPrimitive::kMaxPorts; ++slot)
    {
        const CRoutingTable* ta = a.GetRoutingTable(slot);
        const CRoutingTable* tb = b.GetRoutingTable(slot);
        // Either both PEs have a table in this slot or neither has. Stopping here on a mismatch is
        // what makes the dereference of tb below valid, since only ta is tested there.
        ASSERT_EQ(ta == nullptr, tb == nullptr) << "table " << slot;
        if (ta)
        {
            EXPECT_EQ(*ta, *tb) << "table " << slot;
        }
    }
}

void ExpectSameConnection(const CConnectionPrimitive& a, const CConnectionPrimitive& b)
{
    SCOPED_TRACE("connection " + std::to_string(a.GetID()));
    EXPECT_EQ(a.GetID(), b.GetID());
    EXPECT_EQ(a.IsDeleted(), b.IsDeleted());
    // As with PEs, the ends and status of a deleted connection do not matter.
    if (!a.IsDeleted())
    {
        // The tuples hold references, so nothing is copied. The status text and the status code
        // are both compared, as either could be restored without the other.
        EXPECT_EQ(std::tie(a.PE1, a.PE1Port, a.PE2, a.PE2Port, a.PE1Type, a.PE2Type, a.StatusText, a.Status),
                  std::tie(b.PE1, b.PE1Port, b.PE2, b.PE2Port, b.PE1Type, b.PE2Type, b.StatusText, b.Status));
    }
}

void ExpectSameNode(const CDrawNode& a, const CDrawNode& b)
{
    SCOPED_TRACE("node " + std::to_string(a.UniqueID));
    EXPECT_EQ(std::tie(a.UniqueID, a.DrawType, a.AssociatedPrimitive, a.X, a.Y, a.BelongsToGroup, a.Visible),
              std::tie(b.UniqueID, b.DrawType, b.AssociatedPrimitive, b.X, b.Y, b.BelongsToGroup, b.Visible));
    EXPECT_EQ(a.Label.Text, b.Label.Text);
    // Bitmaps are compared by path; the image itself is not looked at.
    EXPECT_EQ(a.GetUnselectedBitmap().Path, b.GetUnselectedBitmap().Path);
    EXPECT_EQ(a.IsHost, b.IsHost);
}

void ExpectSameEdge(const CDrawEdge& a, const CDrawEdge& b)
{
    SCOPED_TRACE("edge " + std::to_string(a.UniqueID));
    EXPECT_EQ(std::tie(a.UniqueID, a.DrawType, a.AssociatedPrimitive, a.Visible, a.PathStyle),
              std::tie(b.UniqueID, b.DrawType, b.AssociatedPrimitive, b.Visible, b.PathStyle));
    // The ends are compared by node type and unique ID, so two drawings that look alike but number
    // their nodes differently are not the same.
    EXPECT_EQ(std::tie(a.StartNodeType, a.StartNodeUniqueID, a.EndNodeType, a.EndNodeUniqueID),
              std::tie(b.StartNodeType, b.StartNodeUniqueID, b.EndNodeType, b.EndNodeUniqueID));
    EXPECT_EQ(a.GetPathPoints(), b.GetPathPoints());
}

// A differing node count returns before the edges are reached, so edge differences then go
// unreported.
void ExpectSameSide(const CMapView::MapSide& a, const CMapView::MapSide& b)
{
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    ASSERT_EQ(a.Nodes.GetCount(), b.Nodes.GetCount());
    for (int i = 0; i < a.Nodes.GetCount(); ++i)
    {
        ExpectSameNode(*a.Nodes.ElementAt(i), *b.Nodes.ElementAt(i));
    }
    ASSERT_EQ(a.Edges.GetCount(), b.Edges.GetCount());
    for (int i = 0; i < a.Edges.GetCount(); ++i)
    {
        ExpectSameEdge(*a.Edges.ElementAt(i), *b.Edges.ElementAt(i));
    }
}

void ExpectSameMap(const CPEList& pa, const CConnectionList& ca, const CPEList& pb, const CConnectionList& cb)
{
    ASSERT_EQ(pa.GetCount(), pb.GetCount());
    for (int i = 0; i < pa.GetCount(); ++i)
    {
        ExpectSamePE(*pa.GetAt(i), *pb.GetAt(i));
    }
    ASSERT_EQ(ca.GetCount(), cb.GetCount());
    for (int i = 0; i < ca.GetCount(); ++i)
    {
        ExpectSameConnection(*ca.GetAt(i), *cb.GetAt(i));
    }
}
} // namespace

void ExpectSameModel(const CNetworkModel& a, const CNetworkModel& b)
{
    {
        // The braces end the trace with the block; without them "active map" would also label
        // failures from the template map and the views.
        SCOPED_TRACE("active map");
        ExpectSameMap(a.ActivePEs, a.ActiveConnections, b.ActivePEs, b.ActiveConnections);
    }
    {
        SCOPED_TRACE("template map");
        ExpectSameMap(a.TemplatePEs, a.TemplateConnections, b.TemplatePEs, b.TemplateConnections);
    }
    ASSERT_EQ(a.Views.GetCount(), b.Views.GetCount());
    for (int i = 0; i < a.Views.GetCount(); ++i)
    {
        const CMapView& va = *a.Views.ElementAt(i);
        const CMapView& vb = *b.Views.ElementAt(i);
        // The trace uses the name from the first model, so if the names themselves differ, the
        // second one shows up just in the failure text below.
        SCOPED_TRACE("view " + va.ViewName);
        EXPECT_EQ(std::tie(va.ViewID, va.ViewName, va.ViewDesc),
                  std::tie(vb.ViewID, vb.ViewName, vb.ViewDesc));
        ExpectSameSide(va.Active, vb.Active);
        ExpectSameSide(va.Template, vb.Template);
    }
    ASSERT_EQ(a.WatchList.GetCount(), b.WatchList.GetCount());
    for (int i = 0; i < a.WatchList.GetCount(); ++i)
    {
        // Watch items are compared through SameSettings rather than as whole objects, and Enabled
        // has its own expectation, so a difference in it is named directly.
        EXPECT_TRUE(a.WatchList.GetAt(i)->SameSettings(*b.WatchList.GetAt(i))) << "watch item " << i;
        EXPECT_EQ(a.WatchList.GetAt(i)->Enabled, b.WatchList.GetAt(i)->Enabled);
    }
    ASSERT_EQ(a.EventScripts.GetCount(), b.EventScripts.GetCount());
    for (int i = 0; i < a.EventScripts.GetCount(); ++i)
    {
        EXPECT_EQ(*a.EventScripts.ElementAt(i), *b.EventScripts.ElementAt(i));
    }
    ASSERT_EQ(a.MenuScripts.GetCount(), b.MenuScripts.GetCount());
    for (int i = 0; i < a.MenuScripts.GetCount(); ++i)
    {
        // Menu scripts also go through SameSettings, whereas the event scripts above are compared
        // with their equality operator.
        EXPECT_TRUE(a.MenuScripts.ElementAt(i)->SameSettings(*b.MenuScripts.ElementAt(i)));
    }
}
