// A script that does not parse.
function main() {
    return { "@type": "Thing" ;
}
