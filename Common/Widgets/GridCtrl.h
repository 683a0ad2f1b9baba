#pragma once

#include <QStringList>
#include <QTableWidget>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CGridCtrlDelegate;

// The grid of the tool windows: text cells under headings of one or more lines, cells joined down a
// column, cell colours given as Windows colour values (0x00BBGGRR), and editing by column: a drop list
// of choices or an entry that takes digits only (other keys beep). An edit does not change the cell:
// the grid reports it, and its owner shows what the device holds afterwards.
class CGridCtrl : public QTableWidget
{
    Q_OBJECT

public:
    struct Column
    {
        QString heading;
        int width = 60;
    };

    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Empties the grid and sets its rows and columns.
    void SetLayout(int rows, const std::vector<Column>& columns);
    void JoinRows(int column, int row, int count);
    void SetCell(int row, int column, const QString& text, uint32_t colorRef = 0xFFFFFF);
    QString CellText(int row, int column) const;
    uint32_t CellColorRef(int row, int column) const;
    void SetDropList(int column, const QStringList& choices);
    void SetDigitEntry(int column);

    QStringList DropList(int column) const;
    bool IsDigitEntry(int column) const;

    static uint32_t ToColorRef(const QColor& colour);

    // Widens columns whose headings or cells need more than their width, and asks for the size that
    // shows every cell without scrolling.
    void FitToContents();
    // The width and height that show every cell and heading.
    QSize ContentSize() const;
    QSize sizeHint() const override { return ContentSize(); }

signals:
    void DropChosen(int row, int column, int index);
    void TextEntered(int row, int column, const QString& text);

private:
    CGridCtrlDelegate* m_delegate;
    std::map<int, QStringList> m_dropLists;
    std::vector<int> m_digitColumns;
};
