#pragma once

#include "QuilletDialogs.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>

// Dialogs answered from a script: each queued answer is taken once; with none left a dialog is cancelled.
class CScriptedDialogs : public CQuilletDialogs
{
public:
    std::deque<std::optional<PEInformation>> peInformation;
    std::deque<std::optional<RegisterBlockValues>> blocks;
    std::deque<std::optional<std::vector<RegisterSetInfo>>> sets;
    std::deque<std::string> folders;

    bool EditPEInformation(PEInformation& info) override { return Take(peInformation, info); }
    bool EditRegisterBlock(RegisterBlockValues& values) override { return Take(blocks, values); }
    bool EditRegisterSets(std::vector<RegisterSetInfo>& list) override { return Take(sets, list); }
    bool ChooseFolder(std::string& folder) override
    {
        if (folders.empty())
            return false;
        folder = folders.front();
        folders.pop_front();
        return true;
    }
    bool ChooseColor(ArgbColor&) override { return false; }

private:
    template <typename T>
    static bool Take(std::deque<std::optional<T>>& queue, T& out)
    {
        if (queue.empty())
            return false;
        std::optional<T> next = queue.front();
        queue.pop_front();
        if (!next)
            return false;
        out = *next;
        return true;
    }
};

// Copies a sample library of the module folder into folder under the name stem (".twr" and ".twi").
inline void CopySample(const std::string& sample, const std::filesystem::path& folder,
                       const std::string& stem)
{
    namespace fs = std::filesystem;
    fs::copy_file(std::string(QUILLET_SAMPLE_MODULES) + sample + ".twr", folder / (stem + ".twr"));
    fs::copy_file(std::string(QUILLET_SAMPLE_MODULES) + sample + ".twi", folder / (stem + ".twi"));
}
