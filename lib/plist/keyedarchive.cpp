#include "keyedarchive_p.h"

#include "plist/plistarray_p.h"
#include "plist/plistdict_p.h"
#include "plist/plistreader_p.h"
#include "util/logging_p.h"

#include <QJsonObject>

#include <algorithm>
#include <unordered_map>
#include <vector>

using namespace Trivaro;

namespace {

// References are followed recursively; a deeper archive is cut off rather than risking the stack.
constexpr std::size_t MaximumDepth = 64;
// An object referenced from several places is converted at each of them, so a small archive
// can describe an exponentially large tree: the conversion stops at these sizes.
constexpr int MaximumValueCount = 100'000;
constexpr qint64 MaximumTextLength = 10'000'000;

class ArchiveConverter
{
public:
    explicit ArchiveConverter(const PListArray &objects)
        : m_objects(objects)
    { }

    QJsonValue convert(quint64 uid)
    {
        if (uid >= quint64(m_objects.size())) {
            qCDebug(generalLogCategory) << "keyed archive reference beyond its objects" << uid;
            return QJsonValue::Null;
        }
        if (m_path.size() >= MaximumDepth || std::find(m_path.begin(), m_path.end(), uid) != m_path.end()) {
            qCDebug(generalLogCategory) << "keyed archive reference too deep or cyclic" << uid;
            return QJsonValue::Null;
        }
        // Once stopped, nothing more is decoded: the arrays still being walked may name a long
        // string in every element.
        if (m_exhausted) {
            return QJsonValue::Null;
        }
        const int index = int(uid);
        const PListObjectType type = m_objects.objectType(index);
        const QString text = type == PListObjectType::String ? m_objects.value(index).toString() : QString();
        if (!spend(text.size())) {
            return QJsonValue::Null;
        }
        switch (type) {
        case PListObjectType::Integer:
            return m_objects.value(index).toLongLong();
        case PListObjectType::String:
            return text;
        case PListObjectType::Dict: {
            m_path.push_back(uid);
            const QJsonValue value = convertArchivedObject(uid, m_objects.value(index).value<PListDict>());
            m_path.pop_back();
            return value;
        }
        default:
            qCDebug(generalLogCategory) << "unhandled class" << int(type);
            return QJsonValue::Null;
        }
    }

private:
    enum class Kind { Dictionary, Array, Unhandled };

    // What an archived object stands for, with the arrays of its members: found once for each
    // object and each class description, which may be named from many places, while finding
    // a member reads all the keys before it.
    struct Members
    {
        Kind kind = Kind::Unhandled;
        PListArray keys;
        PListArray values;
    };

    QVariant archived(quint64 uid) const
    {
        return uid < quint64(m_objects.size()) ? m_objects.value(int(uid)) : QVariant();
    }
    // The archived object when it is of @p type; nothing is decoded otherwise.
    QVariant archived(quint64 uid, PListObjectType type) const
    {
        return uid < quint64(m_objects.size()) ? m_objects.value(int(uid), type) : QVariant();
    }

    static quint64 uidOf(const QVariant &value) { return value.value<PListUid>().value; }
    static quint64 uidAt(const PListArray &array, int index) { return uidOf(array.value(index, PListObjectType::Uid)); }

    // The class description's names run from the most specific to the most general.
    Kind kindOf(quint64 classUid)
    {
        const auto found = m_kinds.find(classUid);
        if (found != m_kinds.end()) {
            return found->second;
        }
        const auto classDescription = archived(classUid, PListObjectType::Dict).value<PListDict>();
        const auto classNames = classDescription.value(u"$classes", PListObjectType::Array).value<PListArray>();
        Kind kind = Kind::Unhandled;
        for (int i = 0; i < classNames.size() && kind == Kind::Unhandled; ++i) {
            if (classNames.valueEquals(i, u"NSDictionary")) {
                kind = Kind::Dictionary;
            } else if (classNames.valueEquals(i, u"NSArray")) {
                kind = Kind::Array;
            }
        }
        m_kinds.emplace(classUid, kind);
        return kind;
    }

    const Members &membersOf(quint64 uid, const PListDict &object)
    {
        const auto found = m_members.find(uid);
        if (found != m_members.end()) {
            return found->second;
        }
        Members members;
        members.kind = kindOf(uidOf(object.value(u"$class", PListObjectType::Uid)));
        if (members.kind == Kind::Dictionary) {
            members.keys = object.value(u"NS.keys", PListObjectType::Array).value<PListArray>();
        }
        if (members.kind != Kind::Unhandled) {
            members.values = object.value(u"NS.objects", PListObjectType::Array).value<PListArray>();
        }
        // Node-based: the reference stays valid while more objects are added.
        return m_members.emplace(uid, std::move(members)).first->second;
    }

    QJsonValue convertArchivedObject(quint64 uid, const PListDict &object)
    {
        const Members &members = membersOf(uid, object);
        switch (members.kind) {
        case Kind::Dictionary:
            return convertDictionary(members);
        case Kind::Array:
            return convertArray(members);
        case Kind::Unhandled:
            break;
        }
        qCDebug(generalLogCategory) << "unhandled dict object" << uid;
        return QJsonValue::Null;
    }

    QJsonObject convertDictionary(const Members &members)
    {
        const int count = std::min(members.keys.size(), members.values.size());
        QJsonObject result;
        for (int i = 0; i < count; ++i) {
            const QString key = archived(uidAt(members.keys, i)).toString();
            if (!spend(key.size())) {
                break;
            }
            result.insert(key, convert(uidAt(members.values, i)));
        }
        return result;
    }

    QJsonArray convertArray(const Members &members)
    {
        QJsonArray result;
        for (int i = 0; i < members.values.size(); ++i) {
            result.push_back(convert(uidAt(members.values, i)));
        }
        return result;
    }

    // Counts one value of @p textLength characters; false once a limit is reached.
    bool spend(qint64 textLength)
    {
        if (m_exhausted) {
            return false;
        }
        m_textLength += textLength;
        if (++m_valueCount > MaximumValueCount || m_textLength > MaximumTextLength) {
            qCDebug(generalLogCategory) << "keyed archive too large, conversion stopped";
            m_exhausted = true;
            return false;
        }
        return true;
    }

    PListArray m_objects;
    std::unordered_map<quint64, Members> m_members;
    std::unordered_map<quint64, Kind> m_kinds;
    // The archived objects being converted, outermost first.
    std::vector<quint64> m_path;
    int m_valueCount = 0;
    qint64 m_textLength = 0;
    bool m_exhausted = false;
};

}

QJsonValue Trivaro::unarchiveKeyedArchive(const PListReader &reader)
{
    const auto root = reader.object(reader.rootObjectIndex()).value<PListDict>();
    const auto archiver = root.value(u"$archiver");
    if (archiver.toString() != QLatin1String("NSKeyedArchiver")) {
        qCDebug(generalLogCategory) << "not NSKeyedArchiver data" << archiver.toString();
        return QJsonValue::Null;
    }
    const auto objects = root.value(u"$objects").value<PListArray>();
    const auto top = root.value(u"$top").value<PListDict>();
    return ArchiveConverter(objects).convert(top.value(u"root").value<PListUid>().value);
}

void Trivaro::collectTypedObjects(const QJsonValue &value, QJsonArray &result)
{
    // Depth-first with a stack of its own, children pushed last to first so that they are
    // searched in order: the nesting of a JSON value is not bounded.
    std::vector<QJsonValue> pending { value };
    const auto pushContainers = [&pending](auto begin, auto end) {
        while (end != begin) {
            --end;
            const QJsonValue member = *end;
            if (member.isObject() || member.isArray()) {
                pending.push_back(member);
            }
        }
    };
    while (!pending.empty()) {
        const QJsonValue current = pending.back();
        pending.pop_back();
        if (current.isObject()) {
            const QJsonObject object = current.toObject();
            if (object.contains(QLatin1String("@type"))) {
                result.push_back(object);
            } else {
                pushContainers(object.begin(), object.end());
            }
        } else if (current.isArray()) {
            const QJsonArray array = current.toArray();
            pushContainers(array.begin(), array.end());
        }
    }
}
