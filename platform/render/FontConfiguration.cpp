#include "platform/render/FontConfiguration.h"

namespace platform {

const char* FontConfiguration::text()
{
    // The folders of the fonts scripts/install-deps installs, and of these
    // folders only the fonts it installs: whatever else a machine has there or
    // elsewhere (more DejaVu faces, a Noto family, a Thai font) is not seen, so
    // the text draws the same on every machine. The system's caches keep the
    // start quick. Then: the generic families as Debian's configuration
    // resolves them with these fonts (pango draws an unknown character's code
    // in "monospace"; its emoji runs ask for "emoji"); after the family asked
    // for, DejaVu Sans for what it lacks; a colour emoji's bitmaps scaled to
    // the size asked for; and bold drawn from a regular face where a family
    // has no bold one. What these leave out (metric aliases of Windows and Mac
    // families, per-language preferences, hinting) the program never asks for
    // or sets itself.
    return R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/wqy</dir>
  <dir>/usr/share/fonts/truetype/noto</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont>
    <acceptfont>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/wqy/wqy-microhei.ttc</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf</glob>
    </acceptfont>
    <rejectfont><glob>*</glob></rejectfont>
  </selectfont>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <alias binding="same"><family>emoji</family><prefer><family>Noto Color Emoji</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>DejaVu Sans</string></edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";
}

FcConfig* FontConfiguration::current()
{
    static FcConfig* const config = [] {
        FcConfig* made = FcConfigCreate();
        if (!made)
            return made;
        if (!FcConfigParseAndLoadFromMemory(made, reinterpret_cast<const FcChar8*>(text()), FcTrue)
            || !FcConfigBuildFonts(made) || !FcConfigSetCurrent(made)) {
            FcConfigDestroy(made);
            return static_cast<FcConfig*>(nullptr);
        }
        return made;
    }();
    return config;
}

} // namespace platform
