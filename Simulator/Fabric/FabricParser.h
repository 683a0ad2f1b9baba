#pragma once

#include "SimFabric.h"

#include <string>

// Reads a fabric description (the line format of this folder's README) into a fabric.
class CFabricParser
{
public:
    // False with a message naming the line when the text is not a valid description.
    static bool Parse(const std::string& text, CSimFabric& fabric, std::string& error);

private:
    static bool ParsePE(const std::vector<std::string>& fields, CSimFabric& fabric, std::string& error);
    static bool ParseLink(const std::vector<std::string>& fields, CSimFabric& fabric, std::string& error);
    static bool ParseFlow(const std::vector<std::string>& fields, CSimFabric& fabric, std::string& error);
};
