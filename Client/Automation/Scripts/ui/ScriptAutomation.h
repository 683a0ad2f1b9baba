#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

// The automation object a macro creates with new ActiveXObject("Tarnwick.Automation"): the program
// installs how one is made (over its own frame, in process); the macro's calls reach it on the
// user-interface thread.
class CScriptAutomation
{
public:
    struct Result
    {
        QVariant value;
        bool failed = false;
        int errorNumber = 0; // the negated status
        QString errorText;
    };
    using Factory = std::function<std::unique_ptr<CScriptAutomation>()>;

    virtual ~CScriptAutomation() = default;
    virtual Result Call(const QString& method, const QVariantList& arguments) = 0;

    // Until a factory is installed no macro can create the object.
    static void SetFactory(Factory factory);
    static std::unique_ptr<CScriptAutomation> Create();
    // The names of the automation methods, in their numbered order.
    static QStringList MethodNames();
};
