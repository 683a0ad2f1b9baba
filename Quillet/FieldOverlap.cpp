#include "FieldOverlap.h"

#include "BitField.h"
#include "Register.h"
#include "StringPrintf.h"

#include <algorithm>
#include <memory>

EFieldOverlap ClassifyOverlap(int32_t F, int32_t L, int32_t a, int32_t b)
{
    EFieldOverlap result = EFieldOverlap::None;
    if (F < a && a <= L && L < b)
        result = EFieldOverlap::KeepEnd;
    if (F == a && a <= L && L < b)
        result = EFieldOverlap::KeepEnd;
    if (a < F && L < b)
        result = EFieldOverlap::Split;
    if (a < F && L == b)
        result = EFieldOverlap::KeepStart;
    if (a < F && F <= b && b < L)
        result = EFieldOverlap::KeepStart;
    if (F < a && L == b)
        result = EFieldOverlap::Delete;
    if (F == a && b < L)
        result = EFieldOverlap::Delete;
    if (F < a && b < L)
        result = EFieldOverlap::Delete;
    if (F == a && L == b)
        result = EFieldOverlap::Delete;
    return result;
}

const char* OverlapVerb(EFieldOverlap overlap)
{
    switch (overlap)
    {
    case EFieldOverlap::KeepEnd:
    case EFieldOverlap::KeepStart:
        return "shrunk";
    case EFieldOverlap::Split:
        return "split";
    case EFieldOverlap::Delete:
        return "deleted";
    case EFieldOverlap::None:
        break;
    }
    return "";
}

int32_t ShownBitNumber(const CRegister& reg, int32_t position)
{
    return reg.GetBitOrder() ? reg.GetNumBits() - 1 - position : position;
}

namespace
{
bool AddPiece(CRegister& target, const CBitField& source, int32_t first, int32_t last)
{
    auto piece = std::make_unique<CBitField>(source);
    piece->SetBits(first, last);
    return target.AddBitField(std::move(piece));
}

std::string ReportLine(const CRegister& reg, const CBitField& field, EFieldOverlap overlap)
{
    const int32_t a = ShownBitNumber(reg, field.GetFirstBit());
    const int32_t b = ShownBitNumber(reg, field.GetLastBit());
    return StringPrintf("%s[%d..%d] will be %s.\n", field.GetName().c_str(), static_cast<int>(a),
                        static_cast<int>(b), OverlapVerb(overlap));
}
} // namespace

bool ResolveFieldEdit(const CRegister& working, const CBitField& field, int32_t updateSlot,
                      std::string& lines, CRegister& result)
{
    result = working;
    result.DeleteAllBitFields();
    bool taken = true;
    const int32_t F = field.GetFirstBit();
    const int32_t L = field.GetLastBit();
    lines.clear();
    for (int32_t i = 0; i < working.GetNumBitFields(); ++i)
    {
        const CBitField& old = *working.GetBitField(i);
        if (i == updateSlot)
        {
            taken = result.AddBitField(std::make_unique<CBitField>(field)) && taken;
            continue;
        }
        const int32_t a = old.GetFirstBit();
        const int32_t b = old.GetLastBit();
        const EFieldOverlap overlap = ClassifyOverlap(F, L, a, b);
        if (overlap != EFieldOverlap::None)
            lines += ReportLine(working, old, overlap);
        switch (overlap)
        {
        case EFieldOverlap::None:
            taken = result.AddBitField(std::make_unique<CBitField>(old)) && taken;
            break;
        case EFieldOverlap::KeepEnd:
            taken = AddPiece(result, old, L + 1, b) && taken;
            break;
        case EFieldOverlap::KeepStart:
            taken = AddPiece(result, old, a, F - 1) && taken;
            break;
        case EFieldOverlap::Split:
            taken = AddPiece(result, old, a, F - 1) && AddPiece(result, old, L + 1, b) && taken;
            break;
        case EFieldOverlap::Delete:
            break;
        }
    }
    if (updateSlot < 0)
        taken = result.AddBitField(std::make_unique<CBitField>(field)) && taken;
    return RefillReservedBits(result) && taken;
}

bool RefillReservedBits(CRegister& reg)
{
    for (int32_t i = reg.GetNumBitFields() - 1; i >= 0; --i)
        if (reg.GetBitField(i)->GetName() == "Reserved")
            reg.DeleteBitField(i);
    const int32_t width = reg.GetNumBits();
    std::vector<bool> covered(static_cast<size_t>(width), false);
    for (int32_t i = 0; i < reg.GetNumBitFields(); ++i)
    {
        const CBitField& f = *reg.GetBitField(i);
        for (int32_t p = std::max(0, f.GetFirstBit()); p <= std::min(width - 1, f.GetLastBit()); ++p)
            covered[static_cast<size_t>(p)] = true;
    }
    for (int32_t p = 0; p < width;)
    {
        if (covered[static_cast<size_t>(p)])
        {
            ++p;
            continue;
        }
        int32_t e = p;
        while (e + 1 < width && !covered[static_cast<size_t>(e + 1)])
            ++e;
        auto filler = std::make_unique<CBitField>();
        filler->SetBits(p, e);
        filler->MakeReserved();
        if (!reg.AddBitField(std::move(filler)))
            return false;
        p = e + 1;
    }
    return true;
}
