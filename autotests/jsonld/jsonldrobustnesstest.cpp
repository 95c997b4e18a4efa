/*
 * Checks that reading, writing and merging JSON-LD withstands damaged or unusually deep input. A
 * written sample of each registered type serves as a seed; the keys of all seeds are collected
 * first, then each round copies one seed, mutates it one to five times and passes the result to
 * exercise(). What comes back is hardly compared, since the point is that the calls return at all;
 * only the number of inputs that yielded a value is checked. The random engine has a fixed seed,
 * so a failing run can be repeated.
 */
#include "support/jsonfixture.h"
#include "support/samplevalues.h"

#include "jsonld/jsonlddocument.h"
#include "jsonld/jsonlddocument_p.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <random>

using namespace Trivaro;
using Test::json;

namespace {

// Mutates JSON-LD trees with values of every JSON kind and of the shapes the reader treats
// specially (typed date-times, type lists, graphs, schema.org enumeration values), and damages
// keys and texts. Trees rather than text: a text mutation mostly exercises the JSON parser.
class Mutator
{
public:
    explicit Mutator(std::mt19937 &random)
        : m_random(random)
    {
        // Several entries sit just past a limit: 2147483648 and -2147483649 are each one step
        // outside the 32-bit integer range, 2024-02-30 is a well-formed date that no calendar has,
        // and 02:30 on 2024-03-31 is skipped in Berlin when the clocks go forward.
        m_interesting = {
            QJsonValue(),
            true,
            false,
            0,
            -1,
            0.5,
            1e308,
            -1e308,
            2147483648.0,
            -2147483649.0,
            4930123456789.0,
            QString(),
            QStringLiteral("x"),
            QStringLiteral("http://schema.org/"),
            QStringLiteral("http://schema.org/ReservationCancelled"),
            QStringLiteral("Cancelled"),
            QStringLiteral("2024-03-01T10:00:00Z"),
            QStringLiteral("2024-02-30"),
            QStringLiteral("99999-99-99T99:99:99+99:99"),
            QStringLiteral("20240301T100000Z"),
            QStringLiteral("03-01-2024 10:00"),
            QStringLiteral("qrcode:abc"),
            QStringLiteral("../../../etc/passwd"),
            QString(10000, QLatin1Char('9')),
            QJsonArray(),
            QJsonObject(),
            json("[1, 'a', {}, null, [[]]]"),
            json("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00', 'timezone': 'Europe/Berlin'}"),
            json("{'@type': 'QDateTime', '@value': 5, 'timezone': '/../Europe'}"),
            json("{'@type': 'QDateTime', '@value': '2024-03-31T02:30:00', 'timezone': 'Europe/Berlin'}"),
            json("{'@graph': [{'@type': 'Person', 'name': 'x'}, 3]}"),
            json("{'@type': ['FlightReservation', 'TrainReservation', 7], 'reservationFor': [{'@type': 'Flight'}, {'@type': "
                 "'TrainTrip'}]}"),
            json("{'@type': 'Reservation'}"),
        };
        for (const QString &name : Test::registeredTypeNames()) {
            m_typeNames.push_back(name);
        }
        m_typeNames.push_back(QStringLiteral("http://schema.org/Flight"));
        m_typeNames.push_back(QStringLiteral("QDateTime"));
        m_typeNames.push_back(QStringLiteral("Unknown"));
    }

    // Walks objects and arrays recursively and keeps each key once, so that pick() chooses evenly
    // among names however often they occur. Call it before mutate(): without keys, the mutations
    // can only add "name".
    void collectKeys(const QJsonValue &value)
    {
        if (value.isObject()) {
            const QJsonObject obj = value.toObject();
            for (auto it = obj.begin(); it != obj.end(); ++it) {
                if (!m_keys.contains(it.key())) {
                    m_keys.push_back(it.key());
                }
                collectKeys(it.value());
            }
        } else if (value.isArray()) {
            for (const QJsonValue &element : value.toArray()) {
                collectKeys(element);
            }
        }
    }

    // Returns a changed copy and leaves the argument alone. A container is entered three times out
    // of four, and one path is followed down until a value is replaced or an object is edited. At
    // depth 12 even a container is replaced whole, which bounds the recursion.
    QJsonValue mutate(const QJsonValue &value, int depth = 0)
    {
        // Descend into a child more often than replacing the value itself.
        if (depth < 12 && (value.isObject() || value.isArray()) && pick(4) != 0) {
            if (value.isObject()) {
                QJsonObject obj = value.toObject();
                // An empty object has to take this branch, because there is no child to descend
                // into and pick(0) would have an empty range.
                if (obj.isEmpty() || pick(5) == 0) {
                    mutateObject(obj);
                } else {
                    const QString key = obj.keys().at(pick(obj.size()));
                    obj.insert(key, mutate(obj.value(key), depth + 1));
                }
                return obj;
            }
            QJsonArray array = value.toArray();
            if (array.isEmpty()) {
                array.push_back(randomValue());
            } else {
                const int index = pick(array.size());
                array.replace(index, mutate(array.at(index), depth + 1));
            }
            return array;
        }
        return randomValue();
    }

private:
    // Gives a number from 0 to n - 1, so n must be at least 1. The engine's sequence is fixed by
    // the standard but the distribution's is not, so another standard library may produce other
    // mutations from the same seed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Half of the results are bare values, a quarter are typed objects with one property and a
    // quarter are arrays of two values.
    QJsonValue randomValue()
    {
        switch (pick(4)) {
        case 0:
            // The collected keys include "@type". If that one is picked, the second entry
            // overwrites the first and the object gets an arbitrary value as its type.
            return QJsonObject { { QStringLiteral("@type"), m_typeNames.at(pick(m_typeNames.size())) },
                { m_keys.isEmpty() ? QStringLiteral("name") : m_keys.at(pick(m_keys.size())),
                    m_interesting.at(pick(m_interesting.size())) } };
        case 1:
            return QJsonArray { m_interesting.at(pick(m_interesting.size())), m_interesting.at(pick(m_interesting.size())) };
        default:
            return m_interesting.at(pick(m_interesting.size()));
        }
    }

    // One character replaced, inserted or removed, as a damaged document would have it.
    QString mangled(QString text)
    {
        // One time in four this is any UTF-16 code unit, lone surrogates included; otherwise it is
        // ASCII, control characters included.
        const QChar c(ushort(pick(4) == 0 ? pick(0x10000) : pick(128)));
        const int position = text.isEmpty() ? 0 : pick(text.size());
        switch (pick(3)) {
        case 0:
            // An empty text has no character to replace, so it gets an insertion instead.
            if (!text.isEmpty()) {
                text[position] = c;
                break;
            }
            Q_FALLTHROUGH();
        case 1:
            text.insert(position, c);
            break;
        default:
            // Takes out one to four characters; QString::remove() stops at the end of the text and
            // does nothing on an empty one.
            text.remove(position, 1 + pick(4));
            break;
        }
        return text;
    }

    // Edits one entry in place: removes it, renames its key, damages its text, changes the type
    // or, in two cases of six, sets a known key to a random value. Removing, renaming and damaging
    // do nothing on an empty object.
    void mutateObject(QJsonObject &obj)
    {
        switch (pick(6)) {
        case 0:
            if (!obj.isEmpty()) {
                obj.remove(obj.keys().at(pick(obj.size())));
            }
            break;
        case 4:
            if (!obj.isEmpty()) {
                const QString key = obj.keys().at(pick(obj.size()));
                const QJsonValue value = obj.take(key);
                // If the damaged key equals another key of the object, that entry is overwritten
                // and the object ends up one entry smaller.
                obj.insert(mangled(key), value);
            }
            break;
        case 5:
            if (!obj.isEmpty()) {
                const QString key = obj.keys().at(pick(obj.size()));
                if (obj.value(key).isString()) {
                    obj.insert(key, mangled(obj.value(key).toString()));
                }
            }
            break;
        case 1:
            obj.insert(QStringLiteral("@type"), m_typeNames.at(pick(m_typeNames.size())));
            break;
        default:
            obj.insert(m_keys.isEmpty() ? QStringLiteral("name") : m_keys.at(pick(m_keys.size())), randomValue());
            break;
        }
    }

    std::mt19937 &m_random;
    QVector<QJsonValue> m_interesting;
    QStringList m_typeNames;
    QStringList m_keys;
};

// Reads, writes back what was read and merges values of one type; returns how many were read.
int exercise(const QJsonValue &input)
{
    // Anything but an array goes through toObject(), which turns a scalar into an empty object.
    const QVector<QVariant> values
        = input.isArray() ? JsonLdDocument::fromJson(input.toArray()) : JsonLdDocument::fromJson(input.toObject());
    JsonLdDocument::fromJsonSingular(input.toObject());
    const QJsonArray written = JsonLdDocument::toJson(values);
    JsonLdDocument::fromJson(written);
    for (int i = 1; i < values.size(); ++i) {
        // Only neighbours are compared: for types A, A, B the first pair is merged and the second
        // is skipped.
        if (values[i].userType() == values[i - 1].userType()) {
            JsonLdDocument::toJsonValue(JsonLdDocument::apply(values[i - 1], values[i]));
        }
    }
    return values.size();
}

}

class JsonLdRobustnessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        for (const QString &name : Test::registeredTypeNames()) {
            m_seeds.push_back(JsonLdDocument::toJson(Test::filledValue(Internal::findJsonLdType(name)->metaTypeId)));
        }
    }

    void testMutatedTrees()
    {
        std::mt19937 random(20240301);
        Mutator mutator(random);
        for (const QJsonValue &seed : std::as_const(m_seeds)) {
            // All seeds are collected before the first mutation, so that a property of one type
            // can turn up in an object of another.
            mutator.collectKeys(seed);
        }
        int readable = 0;
        for (int i = 0; i < 5000; ++i) {
            QJsonValue input = m_seeds.at(i % m_seeds.size());
            // The rounds build on each other. For i = 7 there are 1 + 7 % 5 = 3 of them.
            for (int n = 0; n < 1 + i % 5; ++n) {
                input = mutator.mutate(input);
            }
            // Adds one per input that gave any value, not the number of values.
            readable += exercise(input) > 0;
        }
        // Most inputs must still get past the type lookup, or the reader is hardly exercised.
        QVERIFY2(readable > 2000, qPrintable(QString::number(readable)));
    }

    // Deeper than a JSON text parser accepts, as an application may build it.
    void testDeepNesting()
    {
        // Built from the inside out: the Person ends up innermost, below 2000 reservations. The
        // outermost object is a single value, hence the expected count of 1.
        QJsonObject obj { { QStringLiteral("@type"), QStringLiteral("Person") },
            { QStringLiteral("name"), QStringLiteral("x") } };
        for (int i = 0; i < 2000; ++i) {
            obj = QJsonObject { { QStringLiteral("@type"), QStringLiteral("TrainReservation") },
                { QStringLiteral("reservationFor"), obj } };
        }
        QCOMPARE(exercise(obj), 1);
    }

private:
    QVector<QJsonValue> m_seeds;
};

QTEST_GUILESS_MAIN(JsonLdRobustnessTest)

#include "jsonldrobustnesstest.moc"
