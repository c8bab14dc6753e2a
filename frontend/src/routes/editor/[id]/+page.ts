// Book ids are known only at run time: the route is served by the fallback page.
export const prerender = false;
