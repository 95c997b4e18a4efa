// Walks a protocol-buffers message without a schema: "field=value" per field, sub-messages
// in braces, strings quoted.
function describeMessage(reader, subMessageFields) {
    var parts = [];
    while (!reader.atEnd()) {
        var field = reader.fieldNumber();
        var wireType = reader.wireType();
        if (wireType == 0) {
            parts.push(field + "=" + reader.readVarintField());
        } else if (wireType == 2 && subMessageFields.indexOf(field) >= 0) {
            parts.push(field + "={" + describeMessage(reader.readSubMessage(), subMessageFields) + "}");
        } else if (wireType == 2) {
            parts.push(field + "='" + reader.readString() + "'");
        } else {
            parts.push(field + ":" + wireType);
            reader.skip();
        }
    }
    return parts.join(" ");
}
