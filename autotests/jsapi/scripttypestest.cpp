#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/processorregistry_p.h"
#include "html/htmldocument.h"
#include "html/htmlelement.h"
#include "http/httpresponse.h"
#include "jsapi/barcode_p.h"
#include "jsapi/bitarray_p.h"
#include "jsapi/bytearray_p.h"
#include "jsapi/extractorengine_p.h"
#include "jsapi/jsonld_p.h"
#include "pdf/pdfdocument.h"
#include "pdf/pdfimage.h"
#include "pdf/pdflink.h"
#include "pdf/pdfpage.h"
#include "platform/calendar/calendarevent.h"
#include "platform/mime/mimecontent.h"
#include "platform/mime/mimecontenttype.h"
#include "platform/mime/mimemessage.h"
#include "platform/pass/pass.h"
#include "platform/pass/passbarcode.h"
#include "platform/pass/passfield.h"
#include "platform/pass/passlocation.h"
#include "tickets/era/elbticket.h"
#include "tickets/era/fcb/fcbticket.h"
#include "tickets/era/ssbv1ticket.h"
#include "tickets/era/ssbv2ticket.h"
#include "tickets/era/ssbv3ticket.h"
#include "tickets/iata/iatabcbp.h"
#include "tickets/iata/iatabcbpsections.h"
#include "tickets/protobuf/protobufstreamreader.h"
#include "tickets/uic9183/rct2ticket.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183parser.h"
#include "tickets/uic9183/uic9183ticketlayout.h"
#include "tickets/uic9183/vendor0080blblock.h"
#include "tickets/uic9183/vendor1154utblock.h"
#include "tickets/vdv/vdvticket.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <vector>

using namespace Trivaro;

namespace {

// What the nodes of each processor hold for scripts, by the processor's MIME type. Bytes, text,
// images and JSON have no meta-object of their own.
struct NodeContent {
    QString mimeType;
    std::vector<const QMetaObject *> types;
};

const std::vector<NodeContent> &nodeContents()
{
    static const std::vector<NodeContent> contents = {
        {QStringLiteral("application/ld+json"), {}},
        {QStringLiteral("application/octet-stream"), {}},
        {QStringLiteral("application/pdf"), {&PdfDocument::staticMetaObject}},
        {QStringLiteral("application/vnd.apple.pkpass"), {&Wallet::Pass::staticMetaObject}},
        // A property-list reader is no gadget: scripts hand it on, they do not read it.
        {QStringLiteral("application/x-plist"), {}},
        {QStringLiteral("internal/era-elb"), {&ELBTicket::staticMetaObject}},
        {QStringLiteral("internal/era-ssb"),
            {&SSBv1Ticket::staticMetaObject, &SSBv2Ticket::staticMetaObject, &SSBv3Ticket::staticMetaObject}},
        {QStringLiteral("internal/event"), {&CalendarEvent::staticMetaObject}},
        {QStringLiteral("internal/har-archive"), {}},
        {QStringLiteral("internal/http-response"), {&HttpResponse::staticMetaObject}},
        {QStringLiteral("internal/iata-bcbp"), {&IataBcbp::staticMetaObject}},
        {QStringLiteral("internal/qimage"), {}},
        {QStringLiteral("internal/uic9183"), {&Uic9183Parser::staticMetaObject}},
        {QStringLiteral("internal/vdv"), {&VdvTicket::staticMetaObject}},
        {QStringLiteral("message/rfc822"), {&MimeMessage::staticMetaObject, &MimeContent::staticMetaObject}},
        // A calendar is handed on to its events, which scripts read.
        {QStringLiteral("text/calendar"), {}},
        {QStringLiteral("text/html"), {&HtmlDocument::staticMetaObject}},
        {QStringLiteral("text/plain"), {}},
    };
    return contents;
}

// Gadgets and objects that scripts receive inside variants, where no declared type leads to them.
const std::vector<const QMetaObject *> &variantTypes()
{
    static const std::vector<const QMetaObject *> types = {
        &ExtractorDocumentNode::staticMetaObject,
        &JsApi::Barcode::staticMetaObject,
        &JsApi::BitArray::staticMetaObject,
        &JsApi::ByteArray::staticMetaObject,
        &JsApi::ExtractorEngine::staticMetaObject,
        &JsApi::JsonLd::staticMetaObject,
        &ProtobufStreamReader::staticMetaObject,
        &HtmlElement::staticMetaObject,
        &MimeContentType::staticMetaObject,
        &PdfPage::staticMetaObject,
        &PdfImage::staticMetaObject,
        &PdfLink::staticMetaObject,
        &Wallet::PassBarcode::staticMetaObject,
        &Wallet::PassField::staticMetaObject,
        &Wallet::PassLocation::staticMetaObject,
        &Uic9183Block::staticMetaObject,
        &Uic9183Head::staticMetaObject,
        &Uic9183TicketLayout::staticMetaObject,
        &Rct2Ticket::staticMetaObject,
        &Fcb::UicRailTicketData::staticMetaObject,
        &Vendor0080BLBlock::staticMetaObject,
        &Vendor0080BLSubBlock::staticMetaObject,
        &Vendor1154UTBlock::staticMetaObject,
        &Vendor1154UTSubBlock::staticMetaObject,
    };
    return types;
}

// Walks meta-objects the way a script reaches them, and collects every reflected property and
// invocable method whose type the meta-type system cannot name: a script reading or calling it fails.
class TypeWalk
{
public:
    QStringList unknown;
    QSet<const QMetaObject *> visited;

    void walk(const QMetaObject *metaObject)
    {
        if (!metaObject || visited.contains(metaObject)) {
            return;
        }
        visited.insert(metaObject);
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const auto property = metaObject->property(i);
            // As the script engine asks: moc registers the types it can on this first use.
            check(property.userType(), property.typeName(), describe(metaObject, property.name()));
        }
        for (int i = 0; i < metaObject->methodCount(); ++i) {
            const auto method = metaObject->method(i);
            // The script engine reads an enumeration of the class as a number, registered or not.
            if (method.returnType() == QMetaType::UnknownType && isEnumeration(metaObject, method.typeName())) {
                continue;
            }
            check(method.returnType(), method.typeName(), describe(metaObject, method.methodSignature() + " result"));
        }
    }

private:
    static bool isEnumeration(const QMetaObject *metaObject, const QByteArray &typeName)
    {
        const int scopeEnd = typeName.lastIndexOf("::");
        if (scopeEnd < 0 || typeName.left(scopeEnd) != metaObject->className()) {
            return metaObject->indexOfEnumerator(typeName.constData()) >= 0;
        }
        return metaObject->indexOfEnumerator(typeName.mid(scopeEnd + 2).constData()) >= 0;
    }

    static QString describe(const QMetaObject *metaObject, const QByteArray &member)
    {
        return QString::fromLatin1(QByteArray(metaObject->className()) + "::" + member);
    }

    void check(int type, const char *typeName, const QString &where)
    {
        if (type == QMetaType::UnknownType) {
            unknown.push_back(where + QStringLiteral(" (") + QString::fromLatin1(typeName) + QLatin1Char(')'));
            return;
        }
        follow(type, typeName, where);
    }

    void follow(int type, const char *typeName, const QString &where)
    {
        const auto flags = QMetaType::typeFlags(type);
        if (flags & (QMetaType::IsGadget | QMetaType::PointerToGadget | QMetaType::PointerToQObject)) {
            walk(QMetaType::metaObjectForType(type));
            return;
        }
        // Scripts iterate lists element by element, and the elements are reflected in turn.
        static const QRegularExpression list(QStringLiteral("^(?:QList|QVector)<(.+)>$"));
        const auto match = list.match(QString::fromLatin1(typeName));
        if (match.hasMatch()) {
            const auto element = match.captured(1).toLatin1();
            check(QMetaType::type(element.constData()), element.constData(), where + QStringLiteral(" element"));
        }
    }
};

QStringList registeredMimeTypes()
{
    QStringList mimeTypes;
    const auto *registry = ProcessorRegistry::instance();
    for (const auto *entries : {&registry->probeProcessors(), &registry->fallbackProbeProcessors()}) {
        for (const auto &entry : *entries) {
            mimeTypes.push_back(entry.mimeType);
        }
    }
    mimeTypes.sort();
    mimeTypes.removeDuplicates();
    return mimeTypes;
}

}

class ScriptTypesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Before anything else of the test touches the types: what the library registers by itself
    // when loaded, and the script runtime when it starts, is all that a script has.
    void testEveryReflectedTypeIsKnown()
    {
        ExtractorEngine engine;
        QVERIFY(engine.scriptEngine());

        TypeWalk walk;
        for (const auto &content : nodeContents()) {
            for (const auto *metaObject : content.types) {
                walk.walk(metaObject);
            }
        }
        for (const auto *metaObject : variantTypes()) {
            walk.walk(metaObject);
        }
        // Every type that a family registered, such as the alternatives of a choice, which only
        // variants hold.
        for (int type = QMetaType::User; QMetaType::isRegistered(type); ++type) {
            if (QByteArray(QMetaType::typeName(type)).startsWith("Trivaro::")) {
                walk.walk(QMetaType::metaObjectForType(type));
            }
        }
        // Reached through a result and through a variant only.
        QVERIFY(walk.visited.contains(&IataBcbpRepeatedMandatorySection::staticMetaObject));
        QVERIFY(walk.visited.contains(&Fcb::ReservationData::staticMetaObject));
        QVERIFY2(walk.unknown.isEmpty(),
            qPrintable(QStringLiteral("types unknown to the meta-type system; register them with their family:\n")
                + walk.unknown.join(QLatin1Char('\n'))));
    }

    void testEveryProcessorContentIsListed()
    {
        QStringList listed;
        for (const auto &content : nodeContents()) {
            listed.push_back(content.mimeType);
        }
        QCOMPARE(registeredMimeTypes(), listed);
    }
};

QTEST_GUILESS_MAIN(ScriptTypesTest)

#include "scripttypestest.moc"
