#include "BerChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

QComboBox* NumberBox(int first, int last, int index)
{
    auto* box = new QComboBox;
    for (int n = first; n <= last; ++n)
        box->addItem(QString::number(n));
    box->setCurrentIndex(index);
    return box;
}

QComboBox* BerMantissaBox(int index)
{
    return NumberBox(1, 9, index);
}

QComboBox* BerExponentBox(int firstExponent, int index)
{
    return NumberBox(firstExponent, firstExponent + 5, index);
}

QHBoxLayout* BerRow(QComboBox* mantissa, QComboBox* exponent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QObject::tr("Bit error rate: 1 in")));
    row->addWidget(mantissa);
    row->addWidget(new QLabel(QObject::tr("x 10")));
    row->addWidget(exponent);
    row->addWidget(new QLabel(QObject::tr("bits.")));
    row->addStretch(1);
    return row;
}
