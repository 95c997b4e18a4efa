/*
 * Loads a CA certificate from the Qt resources by its reference and, if its key is still locked in
 * a signature, opens it with the root certificate, loaded the same way.
 */
#include "vdvcacertificates_p.h"

#include <QDebug>
#include <QFile>

namespace Trivaro::VdvCaCertificates {

static QString certificateFileName(const QByteArray &caReference)
{
    // The root reference, for example, becomes "5a5a545256010001".
    return QLatin1String(":/org.norvel.orvenna/trivaro/vdv/certs/") + QString::fromLatin1(caReference.toHex())
        + QLatin1String(".vdv-cert");
}

VdvCvCertificate loadCaCertificate(const QByteArray &caReference)
{
    QFile file(certificateFileName(caReference));
    if (!file.open(QFile::ReadOnly)) {
        qWarning() << "Failed to open CA cert file" << file.fileName() << file.errorString();
        return {};
    }

    VdvCvCertificate certificate(file.readAll(), 0);
    // The explicit size keeps the zero byte inside the reference from ending it early.
    const QByteArray rootReference(RootCaReference, CaReferenceSize);
    // A root certificate that is itself signed would otherwise send the loader round in circles.
    if (certificate.needsCaKey() && caReference != rootReference) {
        certificate.setCaCertificate(loadCaCertificate(rootReference));
    }
    return certificate;
}

}
