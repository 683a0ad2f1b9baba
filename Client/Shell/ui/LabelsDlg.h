#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class CPreferences;

// The label options: which texts the map's labels show on screen, the eleven View flags of the
// preferences. OK writes them back; Cancel leaves them.
class CLabelsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kFlagCount = 11;

    CLabelsDlg(CPreferences& preferences, QWidget* parent = nullptr);

    QCheckBox* Box(int index) const { return m_boxes[size_t(index)]; }
    // Writes the boxes back into the preferences.
    void Apply();

private:
    CPreferences& m_preferences;
    std::array<QCheckBox*, kFlagCount> m_boxes{};
};
