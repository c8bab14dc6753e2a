// The whole application is built in the web view: pages are prerendered as empty
// shells and rendered on the client only.
export const prerender = true;
export const ssr = false;
