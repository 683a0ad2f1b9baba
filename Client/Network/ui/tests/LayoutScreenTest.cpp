#include "LayoutTestSupport.h"
#include "MapAutoLayout.h"
#include "MapTestSupport.h"
#include "QtCanvas.h"
#include "ScreenShot.h"
#include "SettingsStore.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

// The tree of 20 as neato lays it out, drawn as the view draws it.
TEST_F(MapTest, TreeOfTwentyLaidOutByNeato)
{
    WriteRegString("Directories", "BitmapDir", TARNWICK_BITMAPS, HIVE_USER);
    CNetworkModel model;
    LoadFabricAsMap(model, TARNWICK_FABRIC_SAMPLES "/tree-of-20.fab");
    m_prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(CMapAutoLayout::AutoLayout(&model)) << m_prompt.LastText();
    int32_t width = 0, height = 0;
    for (const auto& node : model.CurrentNodes())
    {
        width = std::max(width, node->X + 100);
        height = std::max(height, node->Y + 100);
    }
    // Scaled down to fit a screen.
    const double scale = std::min(1.0, std::min(1000.0 / width, 750.0 / height));
    QImage image(int(width * scale), int(height * scale), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        CQtCanvas canvas(painter);
        model.DrawView(canvas, false, false);
    }
    QLabel label;
    label.setPixmap(QPixmap::fromImage(image));
    label.setFixedSize(image.size());
    EXPECT_FALSE(SaveScreen(label, "tree-of-20-layout").empty());
}
