// Extractor functions of the fuzz targets. Each takes what a document node offers scripts, reads
// it through as much of the script API as applies, and returns reservations built from what it
// read, so that script results go on through the engine. Everything is bounded: a call takes
// milliseconds, whatever the document.

// Elements, images, fields and the like looked at per list.
var MaxItems = 24;
// A fixed context date keeps runs reproducible; the node's own one is tried as well.
var FixedContext = new Date(2024, 2, 1, 12, 0);

// Methods of the ticket objects that take a context date.
var DateMethods = ["issueDate", "emissionDate", "validFromDate", "validUntilDate", "firstDayOfValidity", "lastDayOfValidity",
    "departureDate", "departureTime", "dateOfIssue", "dateOfFlight", "type1DepartureDay", "type2ValidFrom", "type2ValidUntil"];

function tryCall(f) {
    try {
        return f();
    } catch (e) {
        return undefined;
    }
}

function shortText(value) {
    return value === undefined || value === null ? "" : String(value).substr(0, 64);
}

// Reads every property of @p value down to @p depth, and the date methods of each object
// reached; returns the texts read, at most MaxItems of them.
function reflect(value, depth, node, texts) {
    if (value === null || value === undefined || texts.length >= MaxItems) {
        return texts;
    }
    if (typeof value !== "object") {
        texts.push(shortText(value));
        return texts;
    }
    if (depth <= 0) {
        return texts;
    }
    var count = 0;
    for (var key in value) {
        if (++count > MaxItems) {
            break;
        }
        var member = tryCall(function() { return value[key]; });
        if (typeof member !== "function") {
            reflect(member, depth - 1, node, texts);
        }
    }
    for (var i = 0; i < DateMethods.length; ++i) {
        var name = DateMethods[i];
        if (typeof value[name] === "function") {
            reflect(tryCall(function() { return value[name](FixedContext); }), 0, node, texts);
            reflect(tryCall(function() { return value[name](node.contextDateTime); }), 0, node, texts);
        }
    }
    return texts;
}

function firstDate(texts) {
    for (var i = 0; i < texts.length; ++i) {
        if (/^\d{4}-\d{2}-\d{2}/.test(texts[i])) {
            return texts[i];
        }
    }
    return undefined;
}

// A reservation from what was read; where the node has results of its own, the first of them
// with the reservation number applied.
function reservationFrom(node, texts) {
    var res = JsonLd.newTrainReservation();
    res.reservationNumber = texts[0];
    res.reservationFor.trainNumber = texts[1];
    res.reservationFor.departureStation.name = texts[2];
    res.reservationFor.arrivalStation.name = texts[3];
    res.reservationFor.departureTime = firstDate(texts);
    res.underName = { "@type": "Person", "name": texts[4] };
    var own = node.result.length > 0 ? node.result[0] : undefined;
    if (own === undefined || typeof own["@type"] !== "string") {
        return res;
    }
    if (own["@type"] === res["@type"]) {
        return JsonLd.apply(own, res);
    }
    return [res, JsonLd.apply(own, { "@type": own["@type"], "reservationNumber": texts[0] })];
}

// A nested extraction of bytes found in the document; the child's results are taken over.
function extractNested(data, results) {
    var child = ExtractorEngine.extract(data);
    if (!child.isNull) {
        for (var i = 0; i < child.result.length && i < MaxItems; ++i) {
            results.push(child.result[i]);
        }
    }
    return child;
}

function readBits(data) {
    var bits = ByteArray.toBitArray(data);
    var length = data.byteLength === undefined ? data.length : data.byteLength;
    return [bits.readNumberMSB(0, 8), bits.readNumberMSB(3, 13), bits.readNumberMSB(0, 64), bits.readNumberMSB(length * 8 - 7, 7),
        bits.readNumberMSB(length * 8, 1), bits.readNumberMSB(-1, 8), bits.readNumberMSB(5, 65)].join(" ");
}

// A protocol-buffers message without a schema, down to three levels.
function readProtobuf(reader, depth, parts) {
    for (var i = 0; i < MaxItems && !reader.atEnd(); ++i) {
        var field = reader.fieldNumber();
        var wireType = reader.wireType();
        if (wireType == 0) {
            parts.push(field + "=" + reader.readVarintField());
        } else if (wireType == 2 && depth > 0 && field % 2 == 1) {
            readProtobuf(reader.readSubMessage(), depth - 1, parts);
        } else if (wireType == 2) {
            parts.push(field + "='" + shortText(reader.readString()) + "'");
        } else {
            reader.skip();
        }
    }
    return parts;
}

// Bytes as scripts meet them in barcodes: bits, a protobuf message, compressed data.
function readBytes(data, results) {
    var texts = [readBits(data), readProtobuf(ByteArray.toProtobufStreamReader(data), 3, []).join(" ")];
    texts.push(ByteArray.decodeUtf8(data), ByteArray.decodeLatin1(data));
    var base64 = ByteArray.toBase64(data);
    texts.push(base64, ByteArray.decodeLatin1(ByteArray.toArrayBuffer(ByteArray.fromBase64(base64))));
    var inflated = ByteArray.inflate(data);
    if (inflated !== undefined) {
        extractNested(inflated, results);
    }
    return texts;
}

function binary(content, node) {
    var results = [];
    var texts = readBytes(content, results);
    return results.concat(reservationFrom(node, texts));
}

function text(content, node) {
    var results = [];
    var texts = [];
    var dateTime = content.match(/\d{1,2}[.\/-]\d{1,2}[.\/-]\d{2,4}\s+\d{1,2}:\d{2}/);
    if (dateTime) {
        texts.push(JsonLd.toDateTime(dateTime[0], ["dd.MM.yyyy hh:mm", "d/M/yy h:mm", "dd-MM-yyyy HH:mm"], ["de", "en", "fr"]));
    }
    var monthName = content.match(/\d{1,2}\.? [^\s\d]{3,12}\.? (\d{4} )?\d{1,2}:\d{2}/);
    if (monthName) {
        texts.push(JsonLd.toDateTime(monthName[0], ["d MMMM yyyy hh:mm", "d. MMM hh:mm", "dd MMM hh:mm"], ["fr", "de", "en", "it", "pl"]));
    }
    var url = content.match(/https?:\/\/[^\s"<>]+/);
    if (url) {
        texts.push(JSON.stringify(JsonLd.toGeoCoordinates(url[0])));
    }
    var encodedPattern = /base64:([A-Za-z0-9+\/=]{4,})/g;
    for (var n = 0, encoded; n < 4 && (encoded = encodedPattern.exec(content)) !== null; ++n) {
        texts = texts.concat(readBytes(ByteArray.fromBase64(encoded[1]), results));
        extractNested(ByteArray.fromBase64(encoded[1]), results);
    }
    var rsp6 = content.match(/06[A-Z0-9]{18,}/);
    if (rsp6) {
        texts.push(ByteArray.decodeLatin1(ByteArray.decodeRsp6Ticket(rsp6[0])));
    }
    if (content.indexOf("throw:") >= 0) {
        throw new Error(content.substr(content.indexOf("throw:"), 40));
    }
    texts = texts.concat(content.split(/\n/, MaxItems));
    var res = reservationFrom(node, texts);
    if (content.indexOf("Bus") >= 0 && !Array.isArray(res)) {
        res = JsonLd.trainToBusReservation(res);
    }
    return results.concat(res);
}

function html(doc, node) {
    var texts = [];
    var pending = [doc.root];
    for (var visited = 0; pending.length > 0 && visited < 4 * MaxItems;) {
        var element = pending.pop();
        for (; element !== null && visited < 4 * MaxItems; element = element.nextSibling, ++visited) {
            texts.push(element.name + " " + element.attribute("class") + " " + element.attribute("href") + " " + shortText(element.content));
            if (element.firstChild !== null) {
                pending.push(element.firstChild);
            }
        }
    }
    texts.push(JSON.stringify(doc.root.toJSON()).substr(0, 200));
    var rows = doc.eval("//table//tr");
    for (var i = 0; rows && i < rows.length && i < MaxItems; ++i) {
        var cells = rows[i].eval("td");
        texts.push(cells && cells.length > 0 ? shortText(cells[0].recursiveContent) : "");
        texts.push(shortText(rows[i].eval("string(.)")));
    }
    texts.push(shortText(doc.eval("count(//*)")), shortText(doc.eval("string(//title)")));
    var links = doc.eval("//a/@href");
    for (var j = 0; links && j < links.length && j < MaxItems; ++j) {
        texts.push(shortText(links[j].content));
    }
    return reservationFrom(node, texts.filter(function(t) { return t.length > 0; }));
}

function pdf(doc, node) {
    var results = [];
    var texts = [shortText(doc.title), shortText(doc.producer), shortText(doc.creationTime), shortText(doc.text)];
    for (var p = 0; p < doc.pages.length && p < 3; ++p) {
        var page = doc.pages[p];
        texts.push(shortText(page.textInRect(0, 0, 0.5, 0.5)), page.width + "x" + page.height);
        var links = page.linksInRect(0, 0, 1, 1);
        for (var l = 0; l < links.length && l < MaxItems; ++l) {
            texts.push(shortText(links[l].url));
        }
        var images = page.imagesInRect(0, 0, 1, 1);
        for (var i = 0; i < images.length && i < 2; ++i) {
            var image = images[i];
            texts.push(image.width + "x" + image.height);
            var code = Barcode.decodeAnyBarcode(image);
            if (i == 0 && !code) {
                code = Barcode.decodeQR(image) || Barcode.decodePdf417(image) || Barcode.decodeAztec(image) || Barcode.decodeDataMatrix(image);
            }
            if (code) {
                texts.push(shortText(code));
                extractNested(code, results);
            }
            var binaryCode = i == 0 ? Barcode.decodeAztecBinary(image) : undefined;
            if (binaryCode !== undefined) {
                extractNested(binaryCode, results);
            }
        }
    }
    return results.concat(reservationFrom(node, texts));
}

function mail(message, node) {
    var texts = [message.header("Subject"), message.findHeader("From"), shortText(message.date), message.mimeType, message.fileName,
        shortText(message.contentId), shortText(message.decodedText)];
    var children = node.childNodes;
    for (var i = 0; i < children.length && i < MaxItems; ++i) {
        texts.push(children[i].mimeType);
    }
    var found = node.findChildNodes({ "mimeType": "text/plain", "match": "\\d", "scope": "Descendants" });
    texts.push(String(found.length));
    return reservationFrom(node, texts);
}

// Ticket codes, HTTP responses and whatever else scripts reach through reflected properties.
function ticket(content, node) {
    var texts = reflect(content, 3, node, []);
    // Boarding passes: the legs and their airline sections.
    if (typeof content.repeatedMandatorySection === "function") {
        for (var leg = 0; leg < 5; ++leg) {
            reflect(content.repeatedMandatorySection(leg), 1, node, texts);
            reflect(content.repeatedConditionalSection(leg), 1, node, texts);
            texts.push(shortText(content.airlineUseSection(leg)));
        }
    }
    // SSB tickets: raw bit fields as some vendors' scripts read them.
    if (typeof content.readNumber === "function") {
        texts.push(String(tryCall(function() { return content.readNumber(0, 4); })),
            String(tryCall(function() { return content.readNumber(100, 30); })),
            shortText(tryCall(function() { return content.readString(8, 12); })));
    }
    if (content.person !== undefined) {
        texts.push(JSON.stringify(JsonLd.toJson(content.person)));
        texts.push(JSON.stringify(JsonLd.readQDateTime(content, "beginDateTime")));
    }
    return reservationFrom(node, texts);
}

// UIC 918.3 containers: the derived fields, then every record view and what it offers scripts.
function uic(ticket, node) {
    var texts = reflect(ticket, 2, node, []);
    var names = ["U_HEAD", "U_TLAY", "U_FLEX", "0080BL", "0080VU", "1154UT", "118199", "XXXXXX"];
    for (var i = 0; i < names.length; ++i) {
        var block = ticket.block(names[i]);
        if (!block) {
            continue;
        }
        reflect(block, 2, node, texts);
        if (typeof block.text === "function") {
            texts.push(shortText(block.text(0, 0, 72, 15)), shortText(block.text(14, 52, 20, 2)));
        }
        if (typeof block.findSubBlock === "function") {
            var ids = ["001", "009", "012", "KJ", "OD", "EM"];
            for (var j = 0; j < ids.length; ++j) {
                reflect(block.findSubBlock(ids[j]), 1, node, texts);
            }
        }
        if (typeof block.orderBlock === "function") {
            reflect(block.orderBlock(0), 1, node, texts);
            reflect(block.orderBlock(5), 1, node, texts);
        }
    }
    reflect(ticket.rct2Ticket, 1, node, texts);
    return reservationFrom(node, texts);
}

function calendarEvent(event, node) {
    var texts = reflect(event, 1, node, []);
    texts.push(shortText(event.customProperty("TRIVARO", "RESERVATION")), shortText(event.nonNorvelCustomProperty("X-APPLE-TRAVEL-ADVISORY-BEHAVIOR")));
    var res = JsonLd.newEventReservation();
    res.reservationFor.name = event.summary;
    res.reservationFor.startDate = event.start;
    res.reservationFor.endDate = event.end;
    res.reservationFor.location = { "@type": "Place", "name": event.location, "geo": { "@type": "GeoCoordinates", "latitude": event.geoLatitude, "longitude": event.geoLongitude } };
    return [res].concat(reservationFrom(node, texts));
}

function pass(pass, node) {
    var results = [];
    var texts = reflect(pass, 3, node, []);
    var barcodes = pass.barcodes;
    for (var i = 0; i < barcodes.length && i < 2; ++i) {
        texts.push(shortText(barcodes[i].message), shortText(barcodes[i].alternativeText));
        if (i > 0) {
            extractNested(barcodes[i].message, results);
        }
    }
    return results.concat(reservationFrom(node, texts));
}

// JSON found in a response body: what has a type is returned as it is.
function response(content, node) {
    var results = [].concat(ticket(content, node));
    var body = ByteArray.decodeUtf8(content.content);
    var json = tryCall(function() { return JSON.parse(body); });
    var list = Array.isArray(json) ? json : [json];
    for (var i = 0; i < list.length && i < MaxItems; ++i) {
        if (list[i] && list[i]["@type"] !== undefined) {
            results.push(list[i]);
        }
    }
    return results;
}

function jsonLd(content, node) {
    var results = [];
    for (var i = 0; i < content.length && i < MaxItems; ++i) {
        var copy = JsonLd.clone(content[i]);
        results.push(JsonLd.apply(copy, content[(i + 1) % content.length]));
        if (copy["@type"] === "TrainReservation") {
            results.push(JsonLd.trainToBusReservation(copy));
        } else if (copy["@type"] === "BusReservation") {
            results.push(JsonLd.busToTrainReservation(copy));
        }
        if (typeof copy.url === "string") {
            results.push({ "@type": "Place", "name": "map", "geo": JsonLd.toGeoCoordinates(copy.url) });
        }
    }
    return results;
}

// Run for each node whose results or children triggered it.
function triggered(content, node, trigger) {
    var texts = [trigger.mimeType, String(trigger.result.length), shortText(trigger.contextDateTime), String(node.childNodes.length)];
    for (var up = trigger, hops = 0; up !== null && hops < MaxItems; up = up.parent, ++hops) {
        texts.push(up.mimeType);
    }
    if (trigger.result.length > 0) {
        texts.push(JSON.stringify(trigger.result[0]).substr(0, 200));
    }
    return reservationFrom(trigger, texts);
}
