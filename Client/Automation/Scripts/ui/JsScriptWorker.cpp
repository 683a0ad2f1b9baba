#include "JsScriptWorker.h"

#include "JsAutomationBridge.h"
#include "ScriptAutomation.h"

#include <QJSEngine>
#include <QJSValueIterator>
#include <QRegularExpression>

#include <algorithm>

namespace
{
// What macros written for the system's JScript rely on: ActiveXObject and CreateObject give the
// automation object (with each method throwing the call's failure as an Error carrying number and
// description), and VBArray unwraps the arrays its methods return.
constexpr const char* kCompatibility = R"JS((function (bridge, methods, global) {
    function create(progId) {
        var proxy = bridge.create(String(progId));
        if (!proxy) {
            var refused = new Error("Automation server can't create object: " + progId);
            refused.number = 429;
            refused.description = refused.message;
            throw refused;
        }
        var automation = {};
        methods.forEach(function (name) {
            automation[name] = function () {
                var value = proxy.call(name, Array.prototype.slice.call(arguments));
                if (proxy.failed()) {
                    var failure = new Error(proxy.errorText());
                    failure.number = proxy.errorNumber();
                    failure.description = proxy.errorText();
                    throw failure;
                }
                return value;
            };
        });
        return automation;
    }
    function VBArray(values) {
        if (!(this instanceof VBArray))
            return new VBArray(values);
        this.values = Array.isArray(values) ? values : [values];
    }
    VBArray.prototype.toArray = function () { return this.values.slice(); };
    VBArray.prototype.getItem = function (i) { return this.values[i]; };
    VBArray.prototype.lbound = function () { return 0; };
    VBArray.prototype.ubound = function () { return this.values.length - 1; };
    VBArray.prototype.dimensions = function () { return 1; };
    global.ActiveXObject = function (progId) { return create(progId); };
    global.CreateObject = create;
    global.VBArray = VBArray;
}))JS";

// A procedure may throw any value, not only an Error: the call is made inside a try.
constexpr const char* kInvoke = R"JS((function (procedure, args) {
    try {
        return { ok: true, value: procedure.apply(null, args) };
    } catch (e) {
        return { ok: false, error: e };
    }
}))JS";

QJSValue ToJs(const ScriptValue& value)
{
    return std::visit(
        [](const auto& v) -> QJSValue
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QJSValue(QJSValue::UndefinedValue);
            else if constexpr (std::is_same_v<T, std::string>)
                return QJSValue(QString::fromStdString(v));
            else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> ||
                               std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>)
                return QJSValue(v);
            else
                return QJSValue(uint32_t(v));
        },
        value);
}

ScriptValue FromJs(const QJSValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isNumber())
        return value.toNumber();
    if (value.isString())
        return value.toString().toStdString();
    return {};
}
} // namespace

CJsScriptWorker::CJsScriptWorker(std::function<CScriptAutomation*()> createAutomation,
                                 QObject* uiThreadObject)
    : m_createAutomation(std::move(createAutomation)), m_uiThreadObject(uiThreadObject)
{
}

CJsScriptWorker::~CJsScriptWorker()
{
    Release();
}

void CJsScriptWorker::Release()
{
    m_invoke = QJSValue();
    delete m_engine;
    m_engine = nullptr;
}

QJSEngine& CJsScriptWorker::Engine()
{
    if (!m_engine)
    {
        m_engine = new QJSEngine;
        InstallCompatibility();
    }
    return *m_engine;
}

void CJsScriptWorker::InstallCompatibility()
{
    QJSValue install = m_engine->evaluate(QString::fromUtf8(kCompatibility));
    QJSValue methods = m_engine->toScriptValue(CScriptAutomation::MethodNames());
    auto* bridge = new CJsAutomationBridge(m_createAutomation, m_uiThreadObject);
    bridge->setParent(m_engine);
    install.call({m_engine->newQObject(bridge), methods, m_engine->globalObject()});
    m_invoke = m_engine->evaluate(QString::fromUtf8(kInvoke));
    QJSValueIterator it(m_engine->globalObject());
    while (it.hasNext())
    {
        it.next();
        m_known.insert(it.name());
    }
}

void CJsScriptWorker::Interrupt()
{
    if (m_engine)
        m_engine->setInterrupted(true);
}

ScriptError CJsScriptWorker::ErrorOf(const QJSValue& value)
{
    ScriptError error;
    const QJSValue message = value.property(QStringLiteral("message"));
    error.description = (message.isString() ? message.toString() : value.toString()).toStdString();
    error.line = value.property(QStringLiteral("lineNumber")).toInt();
    return error;
}

// A script may throw any value, not only an Error.
bool CJsScriptWorker::Failed(const QJSValue& value, ScriptError& error)
{
    if (m_engine->hasError())
        error = ErrorOf(m_engine->catchError());
    else if (value.isError())
        error = ErrorOf(value);
    else
        return false;
    return true;
}

bool CJsScriptWorker::AddCode(const QString& code, const QString& fileName, ScriptError& error)
{
    QJSEngine& engine = Engine();
    engine.setInterrupted(false);
    const QJSValue result = engine.evaluate(code, fileName, 1);
    NoteProcedures(code);
    return !Failed(result, error);
}

// The engine lists the new functions in an order of its own; the person expects the file's.
void CJsScriptWorker::NoteProcedures(const QString& code)
{
    std::vector<std::pair<qsizetype, QString>> found;
    QJSValueIterator it(m_engine->globalObject());
    while (it.hasNext())
    {
        it.next();
        if (m_known.contains(it.name()) || !it.value().isCallable())
            continue;
        m_known.insert(it.name());
        const QRegularExpression declaration(
            QStringLiteral("\\bfunction\\s+%1\\b").arg(QRegularExpression::escape(it.name())));
        qsizetype at = code.indexOf(declaration);
        if (at < 0)
            at = code.indexOf(it.name());
        found.emplace_back(at < 0 ? code.size() : at, it.name());
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, name] : found)
        m_procedures.push_back(name.toStdString());
}

bool CJsScriptWorker::Run(const QString& procedure, const std::vector<ScriptValue>& arguments,
                          ScriptValue& result, ScriptError& error)
{
    QJSEngine& engine = Engine();
    engine.setInterrupted(false);
    QJSValue function = engine.globalObject().property(procedure);
    if (!function.isCallable())
    {
        error = {"Unknown procedure '" + procedure.toStdString() + "'", 0, 0};
        return false;
    }
    QJSValue values = engine.newArray(uint(arguments.size()));
    for (size_t i = 0; i < arguments.size(); ++i)
        values.setProperty(quint32(i), ToJs(arguments[i]));
    const QJSValue outcome = m_invoke.call({function, values});
    if (Failed(outcome, error))
        return false;
    if (!outcome.property(QStringLiteral("ok")).toBool())
    {
        error = ErrorOf(outcome.property(QStringLiteral("error")));
        return false;
    }
    result = FromJs(outcome.property(QStringLiteral("value")));
    return true;
}
