// xcursor: prints the X server's cursor as it shows it now (the XFIXES
// extension's cursor image), for the window tests: its width, height and
// hot spot on the first line, then one line per row, '.' for a transparent
// pixel, 'X' for black, 'o' for white and '?' for any other.  Exit status 1
// when there is no display or no XFIXES.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xcursor: cannot open the display\n");
        return 1;
    }
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(display, &event_base, &error_base)) {
        std::fprintf(stderr, "xcursor: the server has no XFIXES\n");
        XCloseDisplay(display);
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        XCloseDisplay(display);
        return 1;
    }
    std::printf("%d %d %d %d\n", image->width, image->height, image->xhot, image->yhot);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            unsigned long argb = image->pixels[y * image->width + x] & 0xFFFFFFFFul;
            unsigned long rgb = argb & 0xFFFFFFul;
            std::putchar((argb >> 24) == 0 ? '.' : rgb == 0 ? 'X' : rgb == 0xFFFFFFul ? 'o' : '?');
        }
        std::putchar('\n');
    }
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
