#pragma once

#include "pdf/pdfdocumentsource_p.h"

#include <GfxState.h>

#include <memory>

namespace Trivaro {

/// The colour map poppler gave a raster image, copied when the image was drawn.
class PopplerImageColours : public Internal::PdfImageColours
{
public:
    explicit PopplerImageColours(GfxImageColorMap *colorMap) : colorMap(colorMap) { }

    const std::unique_ptr<GfxImageColorMap> colorMap;
};

}
