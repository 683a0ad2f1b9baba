#include "ScriptEngine.h"

namespace
{
ScriptEngineFactory& Factory()
{
    static ScriptEngineFactory factory;
    return factory;
}
} // namespace

ScriptEngineFactory SetScriptEngineFactory(ScriptEngineFactory factory)
{
    ScriptEngineFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

std::unique_ptr<CScriptEngine> CreateScriptEngine(const std::string& language)
{
    return Factory() ? Factory()(language) : nullptr;
}
