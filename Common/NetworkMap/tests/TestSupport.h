#pragma once

#include "BitField.h"
#include "Register.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

// A folder of its own for one test, removed afterwards; settings are kept inside it too, so that
// tests running side by side never share a module folder setting.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "networkmap.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "no temporary folder";
        m_path = pattern;
        std::filesystem::create_directory(m_path / "config");
        setenv("TARNWICK_CONFIG_HOME", (m_path / "config").c_str(), 1);
    }
    ~TempFolder()
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        std::filesystem::remove_all(m_path);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::unique_ptr<CBitField> MakeField(const std::string& name, int32_t first, int32_t last,
                                            int32_t access = 0, ArgbColor color = kOpaqueWhite)
{
    auto field = std::make_unique<CBitField>();
    field->SetName(name);
    field->SetBits(first, last);
    field->SetAccess(access);
    field->SetColor(color);
    return field;
}

// Resets the process-wide drawing switches around a test.
class DrawingSwitchesReset : public ::testing::Test
{
protected:
    void SetUp() override { CRegister::ResetDrawingSwitches(); }
    void TearDown() override { CRegister::ResetDrawingSwitches(); }
};
