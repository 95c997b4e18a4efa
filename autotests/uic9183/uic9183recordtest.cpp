/*
 * Checks how the head and layout records of a UIC 918.3 ticket are read, using records that a
 * builder assembles in memory. Inputs are wrapped in a block at offset 0 and handed to Uic9183Head
 * or Uic9183TicketLayout, whose getters are compared with known values. The layout tests go from
 * single fields, through the walk along next() and its recovery from junk bytes, to text,
 * containment and size queries on the grid. Where warnings matter, a MessageCapture is created
 * just before the call under test, since fields are parsed on access and not when the layout is
 * built.
 */
#include "support/messagecapture.h"
#include "support/uic9183builder.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183ticketlayout.h"

#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

static Uic9183TicketLayout layoutOf(const Uic9183LayoutBuilder &builder)
{
    return Uic9183TicketLayout(Uic9183Block(builder.record(), 0));
}

static QVector<int> rowsOf(const QVector<Uic9183TicketLayoutField> &fields)
{
    QVector<int> rows;
    for (const auto &field : fields) {
        rows.push_back(field.row());
    }
    return rows;
}

class Uic9183RecordTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testHeadAcceptance_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("valid");
        // headContent() yields 41 bytes, which with the 12-byte record header make the 53 bytes of
        // the valid row. The rows after it change one thing each: one byte more, the version, or
        // the last letter of the record name.
        const auto content = Uic9183Builder::headContent("1080", "KEY", QDateTime({2024, 1, 1}, {12, 30}));
        QTest::newRow("version 1, length 53") << Uic9183Builder::record("U_HEAD", 1, content) << true;
        QTest::newRow("length 54") << Uic9183Builder::record("U_HEAD", 1, content + 'x') << false;
        QTest::newRow("version 2") << Uic9183Builder::record("U_HEAD", 2, content) << false;
        QTest::newRow("other record") << Uic9183Builder::record("U_HEAX", 1, content) << false;
    }

    void testHeadAcceptance()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, valid);
        QCOMPARE(Uic9183Head(Uic9183Block(record, 0)).isValid(), valid);
    }

    void testHeadFields()
    {
        const auto record = Uic9183Builder::record("U_HEAD", 1, Uic9183Builder::headContent("1184", "ABCDEFG_1", QDateTime({2024, 1, 1}, {12, 30}), '3', "FRDE"));
        const Uic9183Head head(Uic9183Block(record, 0));
        QVERIFY(head.isValid());
        QCOMPARE(head.issuerCompanyCodeNumeric(), 1184);
        QCOMPARE(head.issuerCompanyCodeString(), QStringLiteral("1184"));
        QCOMPARE(head.ticketKey(), QStringLiteral("ABCDEFG_1"));
        QCOMPARE(head.issuingDateTime(), QDateTime({2024, 1, 1}, {12, 30}));
        // QDateTime equality compares points in time, so on a machine running in UTC a UTC value
        // would pass the line above. The time spec is therefore checked on its own.
        QCOMPARE(head.issuingDateTime().timeSpec(), Qt::LocalTime);
        QCOMPARE(head.flags(), 3);
        QCOMPARE(head.primaryLanguage(), QStringLiteral("FR"));
        QCOMPARE(head.secondaryLanguage(), QStringLiteral("DE"));

        QCOMPARE(QVariant::fromValue(head).typeName(), "Trivaro::Uic9183Head");
        const auto *metaObject = &Uic9183Head::staticMetaObject;
        QCOMPARE(metaObject->propertyCount(), 7);
        QCOMPARE(metaObject->property(metaObject->indexOfProperty("ticketKey")).readOnGadget(&head).toString(), QStringLiteral("ABCDEFG_1"));
    }

    void testLayoutValidity_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasFirstField");
        const auto layout = Uic9183LayoutBuilder().addField(0, 0, 1, 0, QStringLiteral("A"));
        QTest::newRow("version 1") << layout.record(1) << true << true;
        QTest::newRow("version 2") << layout.record(2) << false << true;
        // Name, version and length take 12 bytes, the layout type and four digits another 8, so
        // this record ends at byte 20, where the first field would start. It is invalid, yet
        // type() still returns RCT2.
        QTest::newRow("length 20") << Uic9183Builder::record("U_TLAY", 1, "RCT20000") << false << false;
    }

    void testLayoutValidity()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, valid);
        QFETCH(bool, hasFirstField);
        const Uic9183TicketLayout layout(Uic9183Block(record, 0));
        QCOMPARE(layout.isValid(), valid);
        QCOMPARE(!layout.firstField().isNull(), hasFirstField);
        QCOMPARE(layout.type(), QStringLiteral("RCT2"));
        QVERIFY(!Uic9183TicketLayout().isValid());
    }

    void testFields()
    {
        const auto layout = layoutOf(Uic9183LayoutBuilder().addField(3, 12, 2, 20, QStringLiteral("Zürich HB"), 1).addField(7, 0, 1, 0, QStringLiteral("Basel")));
        const auto field = layout.firstField();
        QCOMPARE(field.row(), 3);
        QCOMPARE(field.column(), 12);
        QCOMPARE(field.height(), 2);
        QCOMPARE(field.width(), 20);
        QCOMPARE(field.format(), 1);
        // size() counts bytes and not characters: the 9 characters of the text take 10 bytes, as ü
        // needs two in UTF-8.
        QCOMPARE(field.size(), 10);
        QCOMPARE(field.text(), QStringLiteral("Zürich HB"));
        QCOMPARE(field.next().text(), QStringLiteral("Basel"));
        QVERIFY(field.next().next().isNull());

        const auto *metaObject = &Uic9183TicketLayoutField::staticMetaObject;
        const auto next = metaObject->property(metaObject->indexOfProperty("next")).readOnGadget(&field);
        QCOMPARE(next.typeName(), "Trivaro::Uic9183TicketLayoutField");
        QCOMPARE(next.value<Uic9183TicketLayoutField>().row(), 7);
        QCOMPARE(QVariant::fromValue(layout).typeName(), "Trivaro::Uic9183TicketLayout");
        const auto *layoutMetaObject = &Uic9183TicketLayout::staticMetaObject;
        const auto textMethod = layoutMetaObject->method(layoutMetaObject->indexOfMethod("text(int,int,int,int)"));
        QString text;
        // invokeOnGadget() takes a non-const pointer, hence the copy. The arguments are row,
        // column, width and height, so row 7 from column 0 and 3 columns wide cuts Basel to Bas.
        auto mutableLayout = layout;
        QVERIFY(textMethod.invokeOnGadget(&mutableLayout, Q_RETURN_ARG(QString, text), Q_ARG(int, 7), Q_ARG(int, 0), Q_ARG(int, 3), Q_ARG(int, 1)));
        QCOMPARE(text, QStringLiteral("Bas"));
    }

    // A field starts with 13 characters: row, column, height and width with two digits each, one
    // format character and a four-digit text size. The first case has just these 13 and no text.
    // The last one claims 4 bytes of text but has 3: the 17 in its warning is 13 + 4, the 36 is
    // the whole record, 12 + 8 + 16.
    void testFieldValidation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        QTest::newRow("too small") << QByteArray("0000010000003") << QStringLiteral("Found too small U_TLAY field: 13");
        QTest::newRow("letter in size") << QByteArray("00000100000A3abc") << QStringLiteral("Found U_TLAY field with invalid format");
        QTest::newRow("letter in row") << QByteArray("0x00010000003abc") << QStringLiteral("Found U_TLAY field with invalid format");
        QTest::newRow("size past the end") << QByteArray("0000010000004abc") << QStringLiteral("Found U_TLAY field with invalid size 17 36");
    }

    void testFieldValidation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        const auto layout = layoutOf(Uic9183LayoutBuilder().addBytes(bytes));
        MessageCapture capture;
        QVERIFY(layout.firstField().isNull());
        QCOMPARE(capture.texts(), QStringList{QLatin1String("org.norvel.trivaro: ") + warning});
    }

    // The format byte is read but never checked.
    void testFormatNotChecked()
    {
        const auto layout = layoutOf(Uic9183LayoutBuilder().addBytes("00000100X0003abc"));
        QCOMPARE(layout.firstField().text(), QStringLiteral("abc"));
    }

    // After a rejected position the walk tries again one byte further on. With the two junk bytes
    // it fails at # and at !, which gives the two warnings, and then finds the second field at its
    // first digit.
    void testResynchronisation()
    {
        const auto layout = layoutOf(Uic9183LayoutBuilder()
                                         .addField(1, 0, 1, 0, QStringLiteral("first"))
                                         .addBytes("#!")
                                         .addField(2, 0, 1, 0, QStringLiteral("second"))
                                         .addField(3, 0, 1, 0, QStringLiteral("third")));
        MessageCapture capture;
        const auto second = layout.firstField().next();
        QCOMPARE(second.text(), QStringLiteral("second"));
        const QString warning = QStringLiteral("org.norvel.trivaro: Found U_TLAY field with invalid format");
        QCOMPARE(capture.texts(), (QStringList{warning, warning}));
        capture.clear();
        QCOMPARE(second.next().text(), QStringLiteral("third"));
        QVERIFY(second.next().next().isNull());
        QVERIFY(capture.isEmpty());
    }

    // Trailing bytes too short for a field end the walk without a message.
    void testTrailingBytes()
    {
        // These are 13 bytes, the same length that makes firstField() warn in
        // testFieldValidation(); behind a valid field they are passed over in silence.
        const auto layout = layoutOf(Uic9183LayoutBuilder().addField(1, 0, 1, 0, QStringLiteral("only")).addBytes("0123456789abc"));
        MessageCapture capture;
        QVERIFY(layout.firstField().next().isNull());
        QVERIFY(capture.isEmpty());
    }

    void testNoFieldAfterGarbage()
    {
        const auto layout = layoutOf(Uic9183LayoutBuilder().addField(1, 0, 1, 0, QStringLiteral("only")).addBytes("xxxxxxxxxxxxxxx"));
        MessageCapture capture;
        QVERIFY(layout.firstField().next().isNull());
        // Of the 15 bytes, the tries at offsets 0 and 1 still have 15 and 14 bytes before them and
        // warn. At offset 2 only 13 are left, too few for a field, and the walk ends silently.
        QCOMPARE(capture.messages().size(), 2);
    }

    void testText_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("text");

        // The order here is row, column, height, width, while QRect takes x, y, width, height, so
        // column and row change places between the two.
        const auto record = [](int row, int column, int height, int width, const QString &text) {
            return Uic9183LayoutBuilder().addField(row, column, height, width, text).record();
        };
        QTest::newRow("field right of the left edge") << record(6, 4, 1, 0, QStringLiteral("ABC")) << QRect(1, 6, 10, 1) << QStringLiteral("   ABC");
        QTest::newRow("field left of the left edge") << record(6, 1, 1, 0, QStringLiteral("Hello World")) << QRect(3, 6, 4, 1) << QStringLiteral("llo ");
        QTest::newRow("field beyond the rectangle") << record(6, 20, 1, 0, QStringLiteral("ABC")) << QRect(1, 6, 10, 1) << QString();
        // With width 0 the field covers columns 1 to 5 and its last letter falls on column 5. With
        // width 3 it ends at column 3, so it is left out although its text would reach column 5.
        QTest::newRow("zero width is the text width") << record(6, 1, 1, 0, QStringLiteral("ABCDE")) << QRect(5, 6, 10, 1) << QStringLiteral("E");
        QTest::newRow("given width limits overlap") << record(6, 1, 1, 3, QStringLiteral("ABCDE")) << QRect(5, 6, 10, 1) << QString();
        // The height decides whether a field overlaps the rectangle, not how many of its lines are
        // used: three lines come out of a field of height 2. In the next case the field covers
        // rows 2 and 3, so row 4 gets nothing.
        QTest::newRow("all lines of a two-row field") << record(2, 0, 2, 10, QStringLiteral("one\ntwo\nthree")) << QRect(0, 2, 10, 3)
                                                      << QStringLiteral("one\ntwo\nthree");
        QTest::newRow("row past the field's height") << record(2, 0, 2, 10, QStringLiteral("one\ntwo\nthree")) << QRect(0, 4, 10, 1) << QString();
        QTest::newRow("lines above the rectangle skipped") << record(2, 0, 3, 10, QStringLiteral("one\ntwo\nthree")) << QRect(0, 3, 10, 2)
                                                           << QStringLiteral("two\nthree");
        QTest::newRow("lines below the rectangle dropped") << record(2, 0, 3, 10, QStringLiteral("one\ntwo\nthree")) << QRect(0, 2, 10, 1)
                                                           << QStringLiteral("one");
        QTest::newRow("empty lines kept") << record(2, 0, 3, 10, QStringLiteral("one\n\nthree")) << QRect(0, 2, 10, 3) << QStringLiteral("one\n\nthree");
        QTest::newRow("height 0 is one row") << record(2, 0, 0, 10, QStringLiteral("one")) << QRect(0, 2, 10, 1) << QStringLiteral("one");
        QTest::newRow("empty rows of the rectangle") << record(2, 0, 1, 10, QStringLiteral("one")) << QRect(0, 1, 10, 3) << QStringLiteral("\none\n");
        // Text is padded up to a field's column but not moved back: the line is 15 characters long
        // after right, so left, meant for column 0, is put behind it.
        QTest::newRow("fields appended in record order")
            << Uic9183LayoutBuilder().addField(0, 10, 1, 0, QStringLiteral("right")).addField(0, 0, 1, 0, QStringLiteral("left")).record() << QRect(0, 0, 20, 1)
            << QStringLiteral("          rightleft");
    }

    void testText()
    {
        QFETCH(QByteArray, record);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        const Uic9183TicketLayout layout(Uic9183Block(record, 0));
        QCOMPARE(layout.text(rect.y(), rect.x(), rect.width(), rect.height()), text);
    }

    void testFieldsInRectangle()
    {
        const auto layout = layoutOf(Uic9183LayoutBuilder()
                                         .addField(6, 13, 1, 17, QStringLiteral("exact"))
                                         .addField(6, 13, 1, 19, QStringLiteral("two columns wider"))
                                         .addField(6, 13, 1, 20, QStringLiteral("three columns wider"))
                                         .addField(6, 12, 1, 5, QStringLiteral("left of it"))
                                         .addField(6, 13, 2, 5, QStringLiteral("two rows"))
                                         .addField(7, 13, 1, 5, QStringLiteral("row below")));
        // The rectangle covers row 6 and columns 13 to 29. Fields need only touch it here, so the
        // one starting at column 12 and the one two rows high count too; the field in row 7 does
        // not.
        QCOMPARE(rowsOf(layout.fields(6, 13, 17, 1)), (QVector<int>{6, 6, 6, 6, 6}));
        QVector<QString> texts;
        for (const auto &field : layout.containedFields(6, 13, 17, 1)) {
            texts.push_back(field.text());
        }
        // Containment is strict on the left and in height but lets a field end up to two columns
        // too far right: width 19 passes, width 20 does not.
        QCOMPARE(texts, (QVector<QString>{QStringLiteral("exact"), QStringLiteral("two columns wider")}));
        QCOMPARE(layout.fields(7, 0, 80, 1).size(), 2);
    }

    void testSize()
    {
        QCOMPARE(layoutOf(Uic9183LayoutBuilder()).size(), QSize(0, 0));
        // A zero width counts as zero here, not as the text's width.
        QCOMPARE(layoutOf(Uic9183LayoutBuilder().addField(6, 1, 1, 0, QStringLiteral("Hello"))).size(), QSize(1, 7));
        // Width and height are the largest column + width and row + height, and may come from
        // different fields: 50 + 20 = 70 from the second, 6 + 1 = 7 from the first, whose height 0
        // counts as one row.
        QCOMPARE(layoutOf(Uic9183LayoutBuilder().addField(6, 1, 0, 0, QStringLiteral("Hello")).addField(2, 50, 3, 20, QStringLiteral("x"))).size(),
                 QSize(70, 7));
        QCOMPARE(layoutOf(Uic9183LayoutBuilder().addField(9, 0, 3, 72, QStringLiteral("x"))).size(), QSize(72, 12));
    }
};

QTEST_GUILESS_MAIN(Uic9183RecordTest)

#include "uic9183recordtest.moc"
