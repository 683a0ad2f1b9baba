#pragma once

#include "ScriptEngine.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// A script language for tests: each line "proc NAME" defines a procedure, "fails NAME" one that throws
// "NAME failed" at line 7, and a line "syntax" makes the code fail to compile at line 3. Every run is
// logged as "file:procedure(argument count)".
class CFakeScriptEngine : public CScriptEngine
{
public:
    static std::vector<std::string>& Runs()
    {
        static std::vector<std::string> runs;
        return runs;
    }
    // Installs the fake as JScript's engine for the scope.
    struct Installed
    {
        Installed()
        {
            Runs().clear();
            previous = SetScriptEngineFactory(
                [](const std::string& language) -> std::unique_ptr<CScriptEngine>
                {
                    if (language != "JScript")
                        return nullptr;
                    return std::make_unique<CFakeScriptEngine>();
                });
        }
        ~Installed() { SetScriptEngineFactory(previous); }
        ScriptEngineFactory previous;
    };

    bool AddCode(const std::string& code, const std::string& fileName) override
    {
        m_file = fileName;
        std::istringstream lines(code);
        std::string word, name;
        while (lines >> word)
        {
            if (word == "syntax")
            {
                m_error = {"Expected ';'", 3, 0};
                return false;
            }
            lines >> name;
            m_procedures.push_back(name);
            if (word == "fails")
                m_failing.push_back(name);
        }
        return true;
    }
    std::vector<std::string> Procedures() const override { return m_procedures; }
    bool Run(const std::string& procedure, const std::vector<ScriptValue>& arguments, ScriptValue&) override
    {
        if (std::find(m_procedures.begin(), m_procedures.end(), procedure) == m_procedures.end())
        {
            m_error = {"Object expected", 1, 0};
            return false;
        }
        Runs().push_back(m_file + ":" + procedure + "(" + std::to_string(arguments.size()) + ")");
        for (const std::string& failing : m_failing)
            if (failing == procedure)
            {
                m_error = {procedure + " failed", 7, 0};
                return false;
            }
        return true;
    }
    ScriptError LastError() const override { return m_error; }

private:
    std::string m_file;
    std::vector<std::string> m_procedures, m_failing;
    ScriptError m_error;
};
