// Defines a global helper of the same name as the outer script's.
function helper() {
    return "inner helper";
}

function main(content) {
    if (content != "inner") {
        return [];
    }
    return { "@type": "Thing", "name": helper() };
}
