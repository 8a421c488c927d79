# The project's addresses, kept here once for the build (the software centres' listing,
# the licence note) and the Debian packaging: placeholders until the project has a home
# of its own. The homepage is to serve the releases (releases/, which the Debian watch
# file reads) and the README's pictures (docs/). cmake -DZYM_HOMEPAGE=... or
# make HOMEPAGE=... sets them.
set(ZYM_HOMEPAGE "https://zymborks.example" CACHE STRING "The project's home page, with no / at the end")
set(ZYM_MAINTAINER "The Zymborks developers <zymborks@zymborks.example>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")
