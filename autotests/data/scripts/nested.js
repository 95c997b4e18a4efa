// Nested extraction from scripts; each function acts only on the text its name says.

// Extracts its own input again until the engine refuses; names its result after the number of
// nested extractions below it.
function recurse(content) {
    var child = ExtractorEngine.extract(content);
    if (child.isNull) {
        return { "@type": "Thing", "name": "0" };
    }
    return { "@type": "Thing", "name": String(Number(child.result[0].name) + 1) };
}

function fanOut(content) {
    if (content != "fan out") {
        return [];
    }
    var found = 0;
    for (var i = 0; i < 70; ++i) {
        if (!ExtractorEngine.extract("leaf " + i).isNull) {
            ++found;
        }
    }
    return { "@type": "Thing", "name": String(found) };
}

function extractBothForms(content) {
    if (content != "both forms") {
        return [];
    }
    var tree = ExtractorEngine.extract("7nested|8leaf");
    var text = ExtractorEngine.extract("plain text", "text/plain");
    return {
        "@type": "Thing",
        "name": tree.mimeType + " " + tree.childNodes.length,
        "description": text.mimeType + " " + text.content + " " + text.parent.content
    };
}
