// Result shapes for the result conversion of the script runtime.
function returnsObject() {
    return { "@type": "Thing", "name": "one" };
}

function returnsArray() {
    return [{ "@type": "Thing", "name": "one" }, 42, { "@type": "Thing", "name": "two" }];
}

function returnsNestedValues() {
    return { "@type": "Thing", "name": "nested", "list": [1, "two"], "sub": { "@type": "Place", "name": "here" } };
}

function returnsString() {
    return "a string";
}

function returnsNothing() {
}

function returnsNull() {
    return null;
}

function returnsEmptyArray() {
    return [];
}

function throwsError() {
    throw new Error("broken");
}

function referenceError() {
    return undefinedFunction();
}

function returnsArguments(content, node, trigger) {
    return {
        "@type": "Thing",
        "content": content,
        "node": node.mimeType + " " + node.content,
        "trigger": trigger.content,
        "sameNode": node.content === trigger.content
    };
}

function endlessLoop() {
    while (true) {}
}

function contextYear() {
    return { "@type": "Thing", "name": String(JsonLd.toDateTime("25 Dec 20:00", "dd MMM hh:mm", "en").getFullYear()) };
}

function contentName(content) {
    return { "@type": "Thing", "name": content.objectName };
}

function manyResults() {
    var results = [];
    for (var i = 0; i < 5000; ++i) {
        results.push({ "@type": "Thing", "name": "" + i });
    }
    return results;
}
