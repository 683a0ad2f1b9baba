#include "VavozFillRow.h"

#include "UserPrompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CVavozFillRow::CVavozFillRow(const QString& name, const QString& start, const QString& count, QWidget* parent)
    : QWidget(parent)
{
    m_start = new QLineEdit(start, this);
    m_count = new QLineEdit(count, this);
    m_pattern = new QLineEdit(this);
    m_start->setObjectName(name + "FillStart");
    m_count->setObjectName(name + "FillCount");
    m_pattern->setObjectName(name + "Pattern");
    const struct
    {
        const char* text;
        const char* suffix;
        Kind kind;
    } buttons[] = {{"Fill with >>>", "FillPattern", Pattern},
                   {"Fill with 0s", "Fill0", Zeros},
                   {"Fill with Fs", "FillF", Ones}};
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Start filling at"), this), 0, 0);
    layout->addWidget(m_start, 0, 1);
    layout->addWidget(new QLabel(tr("Number of bytes to fill"), this), 0, 2);
    layout->addWidget(m_count, 0, 3);
    layout->addWidget(m_pattern, 1, 1, 1, 3);
    int column = 0;
    for (const auto& b : buttons)
    {
        auto* button = new QPushButton(tr(b.text), this);
        button->setObjectName(name + b.suffix);
        if (b.kind == Pattern)
            layout->addWidget(button, 1, 0);
        else
            layout->addWidget(button, 2, column++);
        const Kind kind = b.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] { emit fillAsked(kind); });
    }
    connect(m_start, &QLineEdit::returnPressed, this, [this] { emit fillAsked(Pattern); });
}

CVavozFillTool::Result CVavozFillRow::Fill(std::vector<uint8_t>& buffer, Kind kind)
{
    const std::string start = m_start->text().toStdString();
    const std::string count = m_count->text().toStdString();
    CVavozFillTool::Result result;
    if (kind == Pattern)
    {
        std::string pattern = m_pattern->text().toStdString();
        result = CVavozFillTool::FillPattern(buffer, start, count, pattern);
        m_pattern->setText(QString::fromStdString(pattern));
    }
    else
        result = CVavozFillTool::FillByte(buffer, start, count, kind == Zeros ? 0x00 : 0xFF);
    if (!result.ok)
    {
        ShowMessage(result.message, MB_ICONERROR);
        QLineEdit* field = result.field == CVavozFillTool::Field::Start ? m_start : m_count;
        field->setFocus();
        field->selectAll();
    }
    return result;
}
