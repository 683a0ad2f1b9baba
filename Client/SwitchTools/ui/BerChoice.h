#pragma once

class QComboBox;
class QHBoxLayout;

// The bit error rate of the equaliser dialogs: "1 in" m "x 10" e "bits.", m from 1 to 9 and e from
// firstExponent on, six values; index is the preference's drop-down index.
QComboBox* BerMantissaBox(int index);
QComboBox* BerExponentBox(int firstExponent, int index);
QHBoxLayout* BerRow(QComboBox* mantissa, QComboBox* exponent);
// A drop-down of the numbers first..last.
QComboBox* NumberBox(int first, int last, int index);
