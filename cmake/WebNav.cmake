# The browser's navigation: Recast/Detour from the npm package, reached through the page's
# bridge module (web/nav/). Included after app/web so it can add to the clinic target.
