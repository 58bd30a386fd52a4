// The pages of thes --serve work without this; it adds three things:
// "/" focuses the search box; typing offers words to look up (those that
// thes would show or suggest for what is typed, from /api/suggest), each
// a link to its page; and the switch that hides obsolete words takes
// effect as soon as it is turned, without its button.
"use strict";
(function () {
  const hide = document.querySelector("form.obsolete");
  if (hide) {
    const button = hide.querySelector("button");
    if (button) button.hidden = true;
    hide.addEventListener("change", function () { hide.submit(); });
  }
  // The offers' links keep the choice of the page, as the server's own do.
  const modern = new URLSearchParams(location.search).get("modern") === "1" ? "&modern=1" : "";

  const box = document.getElementById("q");
  const list = document.getElementById("offers");
  if (!box || !list) return;

  document.addEventListener("keydown", function (event) {
    const target = event.target;
    const typing = target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
    if (event.key === "/" && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      box.focus();
      box.select();
    }
  });

  let asked = "";
  let timer = 0;
  function show(words, addresses) {
    list.replaceChildren();
    words.forEach(function (word, i) {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.href = addresses[i];
      link.textContent = word;
      item.appendChild(link);
      list.appendChild(item);
    });
  }
  function ask() {
    const text = box.value.trim();
    if (text === asked) return;
    asked = text;
    if (text === "") { show([], []); return; }
    fetch("/api/suggest?q=" + encodeURIComponent(text) + modern)
      .then(function (response) { return response.ok ? response.json() : { offers: [], addresses: [] }; })
      .then(function (answer) {
        if (box.value.trim() === text) show(answer.offers || [], answer.addresses || []);
      })
      .catch(function () { show([], []); });
  }
  box.addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(ask, 120);
  });
  box.addEventListener("keydown", function (event) {
    if (event.key === "ArrowDown" && list.firstElementChild) {
      event.preventDefault();
      list.querySelector("a").focus();
    } else if (event.key === "Escape") {
      show([], []);
    }
  });
  list.addEventListener("keydown", function (event) {
    const item = event.target.parentElement;
    if (event.key === "ArrowDown" && item.nextElementSibling) {
      event.preventDefault();
      item.nextElementSibling.querySelector("a").focus();
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      (item.previousElementSibling ? item.previousElementSibling.querySelector("a") : box).focus();
    } else if (event.key === "Escape") {
      show([], []);
      box.focus();
    }
  });
})();
