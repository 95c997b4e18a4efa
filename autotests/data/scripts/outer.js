// Runs a nested extraction, then relies on its own global helper.
function helper() {
    return "outer helper";
}

function main(content, node) {
    if (content != "outer") {
        return [];
    }
    var child = ExtractorEngine.extract("inner");
    return { "@type": "Thing", "name": helper(), "description": node.content + " " + child.result[0].name };
}
