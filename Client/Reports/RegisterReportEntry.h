#pragma once

#include <string>
#include <vector>

class CPEPrimitive;

// One register of the register report: its PE, name, offset text and the texts of its fields.
struct RegisterReportEntry
{
    struct Field
    {
        std::string bits;
        std::string name;
        std::string value;
    };

    const CPEPrimitive* pe = nullptr;
    std::string name;
    std::string offsetText;
    std::vector<Field> fields;
};
