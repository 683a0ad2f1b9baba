#include "AutomationQtValues.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QList>

#include <limits>
#include <type_traits>

namespace
{
template <typename T>
std::optional<QList<T>> ListOf(const QVariant& variant)
{
    if (variant.canConvert<QDBusArgument>() && variant.userType() == qMetaTypeId<QDBusArgument>())
    {
        const QDBusArgument argument = variant.value<QDBusArgument>();
        QList<T> list;
        argument >> list;
        return list;
    }
    if (variant.userType() == qMetaTypeId<QList<T>>())
        return variant.value<QList<T>>();
    // Scripts hand over plain lists of numbers.
    if (variant.userType() == QMetaType::QVariantList)
    {
        QList<T> list;
        for (const QVariant& element : variant.toList())
        {
            bool ok = false;
            const qlonglong number = element.toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            list.append(static_cast<T>(number));
        }
        return list;
    }
    return std::nullopt;
}

template <typename To, typename From>
std::vector<To> ToVector(const QList<From>& list)
{
    return std::vector<To>(list.begin(), list.end());
}

template <typename To, typename From>
QList<To> ToList(const std::vector<From>& vector)
{
    return QList<To>(vector.begin(), vector.end());
}

// A bus argument must have its exact type; a script's number only has to fit.
template <typename T>
std::optional<AutomationValue> Scalar(const QVariant& variant, QMetaType::Type type, bool lenient)
{
    if (variant.userType() == type)
        return AutomationValue(static_cast<T>(variant.value<T>()));
    if (!lenient)
        return std::nullopt;
    bool ok = false;
    const double number = variant.toDouble(&ok);
    if (!ok || number != static_cast<double>(static_cast<long long>(number)))
        return std::nullopt;
    const long long whole = static_cast<long long>(number);
    if (std::is_same_v<T, bool>)
        return AutomationValue(whole != 0);
    if (whole < static_cast<long long>(std::numeric_limits<T>::min()) ||
        whole > static_cast<long long>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return AutomationValue(static_cast<T>(whole));
}

std::optional<AutomationValue> FromArray(const QVariant& variant, QChar element)
{
    if (element == u'y')
    {
        if (variant.userType() == QMetaType::QByteArray)
        {
            const QByteArray bytes = variant.toByteArray();
            return std::vector<uint8_t>(bytes.begin(), bytes.end());
        }
        if (const auto list = ListOf<quint8>(variant))
            return ToVector<uint8_t>(*list);
    }
    else if (element == u'n')
    {
        if (const auto list = ListOf<qint16>(variant))
            return ToVector<int16_t>(*list);
    }
    else if (element == u'i')
    {
        if (const auto list = ListOf<qint32>(variant))
            return ToVector<int32_t>(*list);
    }
    return std::nullopt;
}

// The array signature of what a "v" argument holds.
QString InnerSignature(const QVariant& inner)
{
    if (inner.userType() == QMetaType::QByteArray)
        return QStringLiteral("ay");
    if (inner.userType() == qMetaTypeId<QDBusArgument>())
        return inner.value<QDBusArgument>().currentSignature();
    if (inner.userType() == qMetaTypeId<QList<qint16>>())
        return QStringLiteral("an");
    if (inner.userType() == qMetaTypeId<QList<qint32>>())
        return QStringLiteral("ai");
    return {};
}
} // namespace

namespace AutomationQtValues
{
void RegisterTypes()
{
    qDBusRegisterMetaType<QList<qint16>>();
    qDBusRegisterMetaType<QList<qint32>>();
    qDBusRegisterMetaType<QList<bool>>();
}

std::optional<AutomationValue> FromVariant(const QVariant& variant, const QString& signature, bool lenient)
{
    if (signature == u"b")
        return Scalar<bool>(variant, QMetaType::Bool, lenient);
    if (signature == u"y")
        return Scalar<uint8_t>(variant, QMetaType::UChar, lenient);
    if (signature == u"q")
        return Scalar<uint16_t>(variant, QMetaType::UShort, lenient);
    if (signature == u"i")
        return Scalar<int32_t>(variant, QMetaType::Int, lenient);
    if (signature == u"u")
        return Scalar<uint32_t>(variant, QMetaType::UInt, lenient);
    if (signature == u"s")
    {
        if (variant.userType() != QMetaType::QString)
            return std::nullopt;
        return AutomationValue(variant.toString().toStdString());
    }
    if (signature.size() == 2 && signature[0] == u'a')
        return FromArray(variant, signature[1]);
    if (signature == u"v")
    {
        const QVariant inner = variant.userType() == qMetaTypeId<QDBusVariant>()
                                   ? variant.value<QDBusVariant>().variant()
                                   : variant;
        const QString innerSignature = InnerSignature(inner);
        if (innerSignature.size() != 2)
            return std::nullopt;
        return FromArray(inner, innerSignature[1]);
    }
    return std::nullopt;
}

QVariant ToBusVariant(const AutomationValue& value, const QString& signature)
{
    QVariant variant = std::visit(
        [](const auto& v) -> QVariant
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, uint8_t>)
                return QVariant::fromValue(uchar{v});
            else if constexpr (std::is_same_v<T, uint16_t>)
                return QVariant::fromValue(ushort{v});
            else if constexpr (std::is_same_v<T, std::string>)
                return QString::fromStdString(v);
            else if constexpr (std::is_same_v<T, std::vector<uint8_t>>)
                return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
            else if constexpr (std::is_same_v<T, std::vector<int16_t>>)
                return QVariant::fromValue(ToList<qint16>(v));
            else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
                return QVariant::fromValue(ToList<qint32>(v));
            else if constexpr (std::is_same_v<T, std::vector<bool>>)
                return QVariant::fromValue(ToList<bool>(v));
            else
                return QVariant::fromValue(v);
        },
        value);
    if (signature == u"v")
        return QVariant::fromValue(QDBusVariant(variant));
    return variant;
}

QVariant ToScriptVariant(const AutomationValue& value)
{
    return std::visit(
        [](const auto& v) -> QVariant
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::string>)
                return QString::fromStdString(v);
            else if constexpr (std::is_same_v<T, bool>)
                return v;
            else if constexpr (std::is_arithmetic_v<T>)
                return QVariant::fromValue(static_cast<qlonglong>(v));
            else
            {
                QVariantList list;
                for (const auto element : v)
                    list.append(QVariant::fromValue(static_cast<qlonglong>(element)));
                return list;
            }
        },
        value);
}
} // namespace AutomationQtValues
