/*
 * Paints a round sword-and-Q badge and a seven-letter word mark into in-memory images, each in a
 * metallic style for dark surfaces and a flat one for light surfaces. Small helpers build outlines
 * around fixed coordinates, and the drawing functions fill them from back to front, so the order
 * of the fills decides what covers what. Letters are lists of overlapping shapes in their own
 * coordinates, which one pass then spaces, clips and places. Both marks share one crossguard
 * routine, and the combined logo pastes the two finished light pictures onto a larger canvas.
 */
#include "BrandArtwork.h"

#include <cmath>

namespace vek::ui::artwork
{

namespace
{
    using juce::Colour;
    using Point = juce::Point<float>;

    const Colour ink { 0xff302b25 };         // the brand's dark ink on light surfaces
    const Colour inkSoft { 0xff4a423a };
    const Colour guardRed { 0xffd8241a };
    const Colour guardRedDeep { 0xff8e140e };
    const Colour cream { 0xffe8d3a8 };
    const Colour creamHi { 0xfffaf0d8 };
    const Colour creamLo { 0xffb8975c };

    constexpr float emblemSize = 1024.0f;
    const Point emblemCentre { 512.0f, 512.0f };
    // The Q sits 20 above the badge's centre. Its blade tip, 420 along the diagonal, lands near
    // (809, 789), about 406 from the badge's centre and so inside the thin line at radius 432.
    const Point qCentre { 512.0f, 492.0f };
    // This and the next direction have length 1 and are at right angles, so a factor is a distance
    // in pixels: qCentre + diagonal * 218 is about (666, 646).
    const Point diagonal { 0.70710678f, 0.70710678f };   // down and right, where the Q's tail runs
    const Point across { 0.70710678f, -0.70710678f };    // along the crossguard

    juce::Image blankPicture (int width, int height)
    {
        // The picture starts fully transparent, and the software image type keeps the drawing in
        // JUCE's own renderer instead of the platform's.
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    juce::Path disc (Point centre, float radius)
    {
        juce::Path path;
        path.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        return path;
    }

    juce::Path ring (Point centre, float outer, float inner)
    {
        auto path = disc (centre, outer);
        path.addEllipse (centre.x - inner, centre.y - inner, 2.0f * inner, 2.0f * inner);
        // Both ellipses run the same way round, so only the even-odd rule leaves the inner one as
        // a hole; with non-zero winding the ring would fill up solid.
        path.setUsingNonZeroWinding (false);
        return path;
    }

    juce::Path stroked (juce::Line<float> line, float width, juce::PathStrokeType::EndCapStyle cap)
    {
        juce::Path centreLine, outline;
        centreLine.addLineSegment (line, 0.0f);
        juce::PathStrokeType (width, juce::PathStrokeType::mitered, cap).createStrokedPath (outline, centreLine);
        return outline;
    }

    /** A blade from its base (width wide) to a point. */
    juce::Path blade (Point base, Point tip, float width)
    {
        // Dividing by the length gives a unit vector, so base and tip must differ. The sides taper
        // from 0.5 to 0.42 of the width on each side, up to a shoulder 1.3 widths before the tip;
        // a blade shorter than that would fold back on itself. The emblem's is 202 long and 62
        // wide, with its shoulder about 81 from the tip.
        const auto along = (tip - base) / base.getDistanceFrom (tip);
        const Point side { -along.y, along.x };
        const auto shoulder = tip - along * (1.3f * width);

        juce::Path path;
        path.startNewSubPath (base + side * (0.5f * width));
        path.lineTo (shoulder + side * (0.42f * width));
        path.lineTo (tip);
        path.lineTo (shoulder - side * (0.42f * width));
        path.lineTo (base - side * (0.5f * width));
        path.closeSubPath();
        return path;
    }

    juce::ColourGradient metal (Colour top, Colour bottom, float y1, float y2)
    {
        // Both ends share x = 0, so the colour depends on y alone. The y values belong to the
        // picture, not to the shape being filled.
        return juce::ColourGradient (top, 0.0f, y1, bottom, 0.0f, y2, false);
    }

    //==============================================================================
    /** Shapes painted one over the other: their union, whatever the
        direction each outline runs in.
    */
    using Shapes = std::vector<juce::Path>;

    juce::Rectangle<float> boundsOf (const Shapes& shapes)
    {
        juce::Rectangle<float> bounds;

        // The first shape's bounds replace the empty start value, so the origin does not stretch
        // the result. An empty list gives an empty rectangle.
        for (const auto& shape : shapes)
            bounds = bounds.isEmpty() ? shape.getBounds() : bounds.getUnion (shape.getBounds());

        return bounds;
    }

    void fill (juce::Graphics& g, const Shapes& shapes, const juce::AffineTransform& place = {})
    {
        // Each path is filled by itself, because in one combined path overlapping outlines could
        // cancel each other out and a ring's even-odd rule would apply to them all.
        for (const auto& shape : shapes)
            g.fillPath (shape, place);
    }

    /** The crossguard across the Q's tail: a lozenge bar, widest in the middle,
        with a round finial at each end.
    */
    void drawCrossguard (juce::Graphics& g, Point centre, float length, float thickness, bool flat)
    {
        // Maps bar coordinates to the picture: along is a fraction of the length, side a fraction
        // of the thickness, and negative side is the upper left edge. With length 250 and
        // thickness 42, point (0.5, -0.28) lies 125 towards the upper right and about 12 towards
        // the upper left.
        const auto point = [&] (float along, float side) { return centre + across * (along * length) + diagonal * (side * thickness); };

        juce::Path bar;
        bar.startNewSubPath (point (0.5f, -0.28f));
        bar.lineTo (point (0.12f, -0.5f));
        bar.lineTo (point (0.0f, -0.62f));
        bar.lineTo (point (-0.12f, -0.5f));
        bar.lineTo (point (-0.5f, -0.28f));
        bar.lineTo (point (-0.5f, 0.28f));
        bar.lineTo (point (-0.12f, 0.5f));
        bar.lineTo (point (0.0f, 0.62f));
        bar.lineTo (point (0.12f, 0.5f));
        bar.lineTo (point (0.5f, 0.28f));
        bar.closeSubPath();

        const Shapes guard { bar, disc (point (0.5f, 0.0f), 0.42f * thickness), disc (point (-0.5f, 0.0f), 0.42f * thickness) };

        if (flat)
        {
            g.setColour (guardRed);
            fill (g, guard);
            return;
        }

        // The bounds take in the finials too. The gradient runs from their top left to their
        // bottom right corner, which is across the bar, so the light changes over its thickness
        // and not along its length.
        const auto bounds = boundsOf (guard);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        fill (g, guard, juce::AffineTransform::translation (0.0f, 0.14f * thickness));

        juce::ColourGradient lacquer (guardRed.brighter (0.35f), bounds.getX(), bounds.getY(),
                                      guardRedDeep, bounds.getRight(), bounds.getBottom(), false);
        lacquer.addColour (0.45, guardRed);
        g.setGradientFill (lacquer);
        fill (g, guard);

        // A glint along the bar's upper edge.
        g.setColour (juce::Colours::white.withAlpha (0.28f));
        g.fillPath (stroked ({ point (0.42f, -0.3f), point (-0.42f, -0.3f) }, 0.08f * thickness, juce::PathStrokeType::rounded));
    }

    void drawBadge (juce::Graphics& g)
    {
        // A domed dark disc inside a gold bezel.
        juce::ColourGradient dome (Colour (0xff3b342a), 400.0f, 360.0f, Colour (0xff0e0d0b), 512.0f, 1000.0f, true);
        // The gradient is radial and centred up and left of the disc's middle, which puts the
        // brightest spot there.
        g.setGradientFill (dome);
        g.fillPath (disc (emblemCentre, 500.0f));

        juce::ColourGradient bezel (Colour (0xfff6e3a8), 120.0f, 120.0f, Colour (0xff5e4619), 900.0f, 900.0f, false);
        bezel.addColour (0.38, Colour (0xffd8b25a));
        bezel.addColour (0.55, Colour (0xff8a6a2a));
        bezel.addColour (0.7, Colour (0xfff0d896));
        g.setGradientFill (bezel);
        g.fillPath (ring (emblemCentre, 500.0f, 462.0f));

        // This dark line covers radii 459 to 463 and so hides the seam at 462, where the bezel
        // meets the dome.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (disc (emblemCentre, 461.0f), juce::PathStrokeType (4.0f));
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.strokePath (disc (emblemCentre, 497.0f), juce::PathStrokeType (3.0f));

        g.setColour (Colour (0xffd8b25a).withAlpha (0.4f));
        g.strokePath (disc (emblemCentre, 432.0f), juce::PathStrokeType (5.0f));
    }

    void drawEmblemOnDark (juce::Graphics& g)
    {
        drawBadge (g);

        const auto qRing = ring (qCentre, 256.0f, 180.0f);
        // 218 is halfway between the ring's radii of 180 and 256, so the guard crosses the middle
        // of the Q's stroke. Blade and grip both start from this point, and the guard painted
        // later covers their joint.
        const auto guardCentre = qCentre + diagonal * 218.0f;
        const auto sword = blade (guardCentre, qCentre + diagonal * 420.0f, 62.0f);

        // Shadows of the letter and the blade on the dome.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillPath (qRing, juce::AffineTransform::translation (0.0f, 12.0f));
        g.fillPath (sword, juce::AffineTransform::translation (0.0f, 12.0f));

        g.setGradientFill (metal (creamHi, creamLo, qCentre.y - 256.0f, qCentre.y + 256.0f));
        g.fillPath (qRing);

        // The range is longer than the blade: its centre line runs from y 646 to 789 within 606 to
        // 932, about 12 to 56 percent of the way, so the tip never reaches the darkest tone.
        g.setGradientFill (metal (creamHi, creamLo, guardCentre.y - 40.0f, qCentre.y + 440.0f));
        g.fillPath (sword);
        g.setColour (Colour (0xff6e5a36).withAlpha (0.55f));
        g.fillPath (stroked ({ guardCentre, qCentre + diagonal * 400.0f }, 5.0f, juce::PathStrokeType::rounded));

        // The grip runs inside the Q to a gold pommel.
        const auto gripEnd = qCentre + diagonal * 128.0f;
        g.setColour (Colour (0xff2a211a));
        g.fillPath (stroked ({ gripEnd, guardCentre }, 40.0f, juce::PathStrokeType::butt));
        g.setColour (Colour (0xff5a4630));

        // Five bands split the 90 long grip into six steps of 15. Both ends are left out, as the
        // pommel and the guard cover them.
        for (int wrap = 1; wrap < 6; ++wrap)
        {
            const auto at = gripEnd + (guardCentre - gripEnd) * ((float) wrap / 6.0f);
            g.fillPath (stroked ({ at - across * 20.0f, at + across * 20.0f }, 5.0f, juce::PathStrokeType::butt));
        }

        g.setGradientFill (juce::ColourGradient (Colour (0xfff6e3a8), gripEnd.x - 40.0f, gripEnd.y - 40.0f,
                                                 Colour (0xff8a6a2a), gripEnd.x + 20.0f, gripEnd.y + 20.0f, false));
        g.fillPath (disc (gripEnd - diagonal * 14.0f, 32.0f));

        drawCrossguard (g, guardCentre, 250.0f, 42.0f, false);

        // A soft light across the top of the dome.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.09f), 512.0f, 80.0f,
                                                 juce::Colours::white.withAlpha (0.0f), 512.0f, 520.0f, false));
        g.fillPath (disc (emblemCentre, 460.0f));
    }

    void drawEmblemOnLight (juce::Graphics& g)
    {
        // The distances and widths here repeat those of the dark emblem, so a change of geometry
        // has to be made in both functions to keep the pair alike.
        const auto guardCentre = qCentre + diagonal * 218.0f;
        const auto gripEnd = qCentre + diagonal * 128.0f;

        g.setColour (ink);
        g.fillPath (ring (emblemCentre, 500.0f, 462.0f));
        g.strokePath (disc (emblemCentre, 432.0f), juce::PathStrokeType (5.0f));
        g.fillPath (ring (qCentre, 256.0f, 180.0f));
        g.fillPath (blade (guardCentre, qCentre + diagonal * 420.0f, 62.0f));

        g.setColour (inkSoft);
        g.fillPath (stroked ({ gripEnd, guardCentre }, 40.0f, juce::PathStrokeType::butt));

        g.setColour (guardRed);
        g.fillPath (disc (gripEnd - diagonal * 14.0f, 32.0f));
        drawCrossguard (g, guardCentre, 250.0f, 42.0f, true);
    }

    //==============================================================================
    // The word mark's letters: strokes of one weight, cut flat at the cap band.
    constexpr float capTop = 38.0f, capBottom = 328.0f, weight = 56.0f;
    // 183, which is also the middle of the 366 pixel high word mark.
    constexpr float capMiddle = 0.5f * (capTop + capBottom);

    // Shapes use x from 0 at the letter's left edge and y as in the word mark, so placing a letter
    // in a row only moves it sideways. The width is what spacing counts, even if a shape reaches
    // past it.
    struct Letter
    {
        Shapes shapes;
        float width;
        bool clipSides = true;   // cut at the letter's own edges, not only at the cap band
    };

    juce::Path line (float x1, float y1, float x2, float y2)
    {
        return stroked ({ x1, y1, x2, y2 }, weight, juce::PathStrokeType::butt);
    }

    Letter letterO()
    {
        const auto outer = 0.5f * (capBottom - capTop);
        return { { ring ({ outer, capMiddle }, outer, outer - weight) }, 2.0f * outer };
    }

    /** O with a short blade for its tail; the crossguard is drawn on top. */
    Letter letterQ()
    {
        auto letter = letterO();
        const Point centre { 0.5f * letter.width, capMiddle };
        const auto outer = 0.5f * (capBottom - capTop);
        // The blade starts at the ring's inner edge, 89 from the centre, and ends 197 out, 52
        // beyond the outer edge.
        letter.shapes.push_back (blade (centre + diagonal * (outer - weight), centre + diagonal * (outer + 52.0f), 40.0f));
        letter.clipSides = false;
        return letter;
    }

    Letter letterU()
    {
        constexpr float width = 240.0f, half = weight / 2.0f;
        const auto radius = 0.5f * width - half;
        // The centre line's lowest point is half a stroke above the cap band's bottom. Here the
        // radius is 92 and the bowl's centre is at y 208, so the outer edge ends at 208 + 92 + 28
        // = 328.
        const auto bowlCentre = capBottom - half - radius;
        constexpr auto pi = juce::MathConstants<float>::pi;

        juce::Path centreLine;
        centreLine.startNewSubPath (half, capTop - 10.0f);
        centreLine.lineTo (half, bowlCentre);
        // JUCE measures angles clockwise from the top, so going down from 1.5 pi to 0.5 pi leads
        // from the left stem through the bottom to the right one. The final false continues the
        // same sub-path, so the U is one stroke.
        centreLine.addCentredArc (0.5f * width, bowlCentre, radius, radius, 0.0f, 1.5f * pi, 0.5f * pi, false);
        centreLine.lineTo (width - half, capTop - 10.0f);

        juce::Path shape;
        juce::PathStrokeType (weight, juce::PathStrokeType::curved, juce::PathStrokeType::butt).createStrokedPath (shape, centreLine);
        return { { shape }, width };
    }

    Letter letterI()
    {
        return { { line (weight / 2.0f, capTop - 10.0f, weight / 2.0f, capBottom + 10.0f) }, weight };
    }

    Letter letterL()
    {
        constexpr float width = 200.0f, half = weight / 2.0f;
        juce::Path foot;
        foot.addRectangle (0.0f, capBottom - weight, width, weight);
        return { { line (half, capTop - 10.0f, half, capBottom), foot }, width };
    }

    Letter letterN()
    {
        constexpr float width = 250.0f, half = weight / 2.0f;
        // The stems run 10 past the cap band and the diagonal 40, because its ends are slanted.
        // The clip then cuts all three flat at the same height.
        return { { line (half, capTop - 10.0f, half, capBottom + 10.0f),
                   line (width - half, capTop - 10.0f, width - half, capBottom + 10.0f),
                   line (half + 6.0f, capTop - 40.0f, width - half - 6.0f, capBottom + 40.0f) },
                 width };
    }

    void drawWordmarkLetters (juce::Graphics& g, Point origin, brand::Surface surface)
    {
        const Letter letters[] = { letterQ(), letterU(), letterI(), letterL(), letterL(), letterO(), letterN() };
        constexpr float pictureWidth = 1847.0f;

        auto inkWidth = 0.0f;

        for (const auto& letter : letters)
            inkWidth += letter.width;

        // Seven letters leave six gaps, so the 6 must follow the letter count. The widths add up
        // to 1526, which gives (1847 - 1526) / 6 = 53.5, and the N ends exactly at 1847.
        const auto gap = (pictureWidth - inkWidth) / 6.0f;
        auto x = origin.x;

        for (const auto& letter : letters)
        {
            // Whole-pixel positions, so the strokes that meet inside a letter
            // share their edge pixels exactly.
            const auto left = std::round (x);
            // Clip regions can only shrink, so each letter's clip must be undone before the next
            // one; otherwise nothing after the first would show.
            juce::Graphics::ScopedSaveState saved (g);
            const auto clip = letter.clipSides ? juce::Rectangle<float> (left, origin.y + capTop, letter.width, capBottom - capTop)
                                               : juce::Rectangle<float> (left - gap, origin.y + capTop, letter.width + 2.0f * gap, capBottom - capTop + 30.0f);
            g.reduceClipRegion (clip.getSmallestIntegerContainer());
            const auto place = juce::AffineTransform::translation (left, origin.y);

            if (surface == brand::onDark)
            {
                // Brushed brass: light above a soft horizon, darker below.
                juce::ColourGradient brass (creamHi, 0.0f, origin.y + capTop, creamLo, 0.0f, origin.y + capBottom, false);
                brass.addColour (0.48, cream);
                brass.addColour (0.52, cream.darker (0.12f));
                g.setGradientFill (brass);
            }
            else
            {
                g.setColour (ink);
            }

            fill (g, letter.shapes, place);
            // The unrounded position is carried on, so rounding errors do not add up from letter
            // to letter.
            x += letter.width + gap;
        }

        // The Q's crossguard, the emblem's red mark.
        const auto qRadius = 0.5f * (capBottom - capTop) - 0.5f * weight;
        // This local centre hides the emblem's constant of the same name. It rounds the origin
        // just as the loop does, so the guard stays aligned with the Q. It is drawn after the
        // loop, outside the letters' clips.
        const Point qCentre { std::round (origin.x) + 0.5f * letters[0].width, origin.y + capMiddle };
        drawCrossguard (g, qCentre + diagonal * qRadius, 130.0f, 30.0f, surface == brand::onLight);
    }
}

juce::Image drawEmblem (brand::Surface surface)
{
    auto image = blankPicture ((int) emblemSize, (int) emblemSize);
    juce::Graphics g (image);

    if (surface == brand::onDark)
        drawEmblemOnDark (g);
    else
        drawEmblemOnLight (g);

    return image;
}

juce::Image drawWordmark (brand::Surface surface)
{
    auto image = blankPicture (1847, 366);
    juce::Graphics g (image);
    drawWordmarkLetters (g, {}, surface);
    return image;
}

juce::Image drawFullLogo()
{
    auto image = blankPicture (1871, 1457);
    juce::Graphics g (image);
    // The emblem is centred to within half a pixel: 847 / 2 is cut to 423. The word mark has 12
    // pixels on each side and starts at y 1091, 67 below the emblem's picture.
    g.drawImageAt (drawEmblem (brand::onLight), (1871 - 1024) / 2, 0);
    g.drawImageAt (drawWordmark (brand::onLight), 12, 1457 - 366);
    return image;
}

std::vector<Picture> drawAllPictures()
{
    // The file names must match those in the resource table, which looks pictures up by them.
    return {
        { "vek_emblem.png", drawEmblem (brand::onLight) },
        { "vek_emblem_on_dark.png", drawEmblem (brand::onDark) },
        { "vek_wordmark.png", drawWordmark (brand::onLight) },
        { "vek_wordmark_on_dark.png", drawWordmark (brand::onDark) },
        { "vek_logo_full.png", drawFullLogo() },
    };
}

} // namespace vek::ui::artwork
