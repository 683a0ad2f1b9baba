#pragma once

#include "TransactionLog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The transaction log in a file of the test's own, switched on.
class CLogFile
{
public:
    explicit CLogFile(const std::filesystem::path& folder) : m_path(folder / "transactions.log")
    {
        CTransactionLog::GetInstance().CreateLogFile(m_path.string());
        CTransactionLog::GetInstance().Enable(true);
    }
    ~CLogFile() { CTransactionLog::GetInstance().Enable(false); }
    // What was logged since the last call.
    std::string Take()
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const std::string fresh = all.substr(m_seen);
        m_seen = all.size();
        return fresh;
    }

private:
    std::filesystem::path m_path;
    size_t m_seen = 0;
};
