-- Drives the language server from Neovim's own client: opens the unit given
-- in LEXMEND_UNIT, waits for its diagnostics, applies the first code action
-- of the first one, writes the file and quits. Every wait is bounded; the
-- outcome is one line in LEXMEND_RESULT.
local result = assert(os.getenv("LEXMEND_RESULT"))
local function finish(status, text)
  local f = io.open(result, "w")
  f:write(text, "\n")
  f:close()
  vim.cmd((status == 0 and "qall!" or ("cquit " .. status)))
end

local ok, err = pcall(function()
  vim.cmd("edit " .. vim.fn.fnameescape(os.getenv("LEXMEND_UNIT")))
  local id = vim.lsp.start_client({
    name = "lexmend",
    cmd = { os.getenv("LEXMEND_PROGRAM"), "lsp" },
    root_dir = vim.fn.fnamemodify(os.getenv("LEXMEND_UNIT"), ":h"),
  })
  vim.lsp.buf_attach_client(0, id)
  if not vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 20) then
    return finish(3, "no diagnostics")
  end
  local d = vim.diagnostic.get(0)[1]
  local client = vim.lsp.get_client_by_id(id)
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(),
    range = {
      start = { line = d.lnum, character = d.col },
      ["end"] = { line = d.end_lnum, character = d.end_col },
    },
    context = { diagnostics = { d.user_data and d.user_data.lsp or {} } },
  }
  local answers = vim.lsp.buf_request_sync(0, "textDocument/codeAction", params, 20000)
  local action
  for _, answer in pairs(answers or {}) do
    action = action or (answer.result or {})[1]
  end
  if not action or not action.edit then
    return finish(4, "no code action with an edit")
  end
  vim.lsp.util.apply_workspace_edit(action.edit, client.offset_encoding)
  vim.cmd("write")
  vim.lsp.stop_client(id)
  finish(0, "applied " .. action.title .. " at " .. d.lnum .. ":" .. d.col)
end)
if not ok then
  finish(5, "error: " .. tostring(err))
end
