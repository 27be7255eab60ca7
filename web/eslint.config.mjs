// ESLint for the page (web/) and the npm package (packages/): the recommended
// rules, with the globals of each place. Run from the repository's root:
//   web/node_modules/.bin/eslint -c web/eslint.config.mjs web packages
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["**/node_modules/", "**/dist/", "**/test-output/", "packages/varnok-wasm/varnok*.js"] },
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: { ...globals.browser, ...globals.node } },
  },
];
