// Corevia in the browser: the app on the web runtime. The page's glue
// (runtimes/web/page/app.js) loads the stored files and the pictures, then launches it
// and calls it once per animation frame (runtimes/web/js_page.h).
#include "app/corevia_app.h"
#include "runtimes/web/js_page.h"

int main() {
  corevia::web::serve_page(corevia::make_corevia);
  return 0;  // the runtime stays: the page drives the app from here on
}
